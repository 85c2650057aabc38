#pragma once
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "db/Params.h"
#include "forms/CriteriaList.h"
#include "forms/DatasetModel.h"

namespace kalvo::forms {

// Turns filter criteria into the list statement's new text. Values never enter the text: each becomes a
// bound parameter (":kalvo_filtro_1", ...) of the type of its field; text operators add the percent signs to
// the bound value. The statement keeps its shape: the old "/* Clausula WHERE */" section is replaced, the
// "/* Clausula ORDER BY */" section is kept after it.
class FilterBuilder {
public:
    enum class Outcome { Ok, BadDate, BadValue };

    struct Result {
        Outcome outcome = Outcome::Ok;
        std::vector<std::string> lines;       // A followed by B, the statement to open
        std::vector<std::string> checkLines;  // A plus the "1 = 0" line, for the validity check
        db::Params params;                    // the filter's own parameter values
    };

    using KindOf = std::function<DatasetModel::ColumnKind(const QString& field)>;

    static Result build(const std::vector<std::string>& statement, const std::vector<FilterCriterion>& criteria,
                        const KindOf& kindOf);

    // "dd/mm/yyyy" strictly (day and month may have one digit); false when it is no real date.
    static bool parseDate(const QString& text, int& year, int& month, int& day);
    // A number written with ',' or '.' as the decimal mark; false when it is not one.
    static bool parseNumber(const QString& text, double& value);
};

}  // namespace kalvo::forms
