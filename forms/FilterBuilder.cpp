/*
 * Builds a WHERE clause from filter criteria and places it in a statement held as lines, between
 * its body and its ORDER part. Marker lines show where to cut, values become named parameters, and
 * operators come from a fixed list. build() appends one line per criterion and returns the full
 * statement in lines, plus checkLines, which ends in a constant false condition and has no ORDER
 * part. The first criterion that can't be converted ends the build with its outcome.
 */
#include "forms/FilterBuilder.h"

#include <QDate>
#include <QRegularExpression>

#include "forms/SqlClauses.h"

namespace kalvo::forms {

bool FilterBuilder::parseDate(const QString& text, int& year, int& month, int& day)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    // The pattern limits only the digit counts; QDate rejects impossible days such as 31/02/2026.
    // The outputs are left untouched on failure.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return false;
    year = d.year();
    month = d.month();
    day = d.day();
    return true;
}

bool FilterBuilder::parseNumber(const QString& text, double& value)
{
    QString t = text.trimmed();
    // Dots are dropped only when a comma is present too: "1.234,56" becomes 1234.56 and "12,5"
    // becomes 12.5, while "1.5" keeps its dot.
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')))
        t.remove(QLatin1Char('.'));  // "1.234,56"
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && !t.isEmpty();
}

FilterBuilder::Result FilterBuilder::build(const std::vector<std::string>& statement,
                                           const std::vector<FilterCriterion>& criteria, const KindOf& kindOf)
{
    Result r;
    std::vector<std::string> a = statement;
    std::vector<std::string> b;
    const int where = SqlClauses::lastLineContaining(a, SqlClauses::kWhereMarker);
    const int order = SqlClauses::lastLineContaining(a, SqlClauses::kOrderMarker);
    // The ORDER part is set aside before the WHERE cut, which would otherwise drop it as well. An
    // index of 0 or less counts as no marker.
    if (order > 0) {
        b.assign(a.begin() + order, a.end());
        a.resize(static_cast<size_t>(order));
    }
    // Drops the filter block of an earlier build, marker included, so filtering again replaces the
    // old conditions instead of adding a second WHERE. The size test skips a marker that lay
    // beyond the ORDER cut.
    if (where > 0 && where < static_cast<int>(a.size()))
        a.resize(static_cast<size_t>(where));

    int paramNo = 0;
    // Stores a value and returns its placeholder. The running number keeps names apart when a
    // field is used twice: :kalvo_filtro_1, :kalvo_filtro_2. The key in params has no colon.
    auto bind = [&](const db::Value& v) {
        const std::string name = "kalvo_filtro_" + std::to_string(++paramNo);
        r.params[name] = v;
        return ":" + name;
    };

    for (size_t i = 0; i < criteria.size(); ++i) {
        const FilterCriterion& c = criteria[i];
        const QString field = c.campo.trimmed();
        const QString op = c.operador.trimmed().toUpper();
        std::string connector;
        // The marker goes in with the WHERE so that a later build can find this block. The first
        // criterion's connector is ignored; for the others anything but "OU" means AND.
        if (i == 0) {
            a.push_back(SqlClauses::kWhereMarker);
            a.push_back("WHERE ");
        } else {
            connector = c.conector.trimmed().toUpper() == QLatin1String("OU") ? "OR" : "AND";
        }
        std::string sqlOp;
        if (op == QLatin1String("IGUAL")) sqlOp = "=";
        else if (op == QLatin1String("MAIOR")) sqlOp = ">";
        else if (op == QLatin1String("MAIOR IGUAL")) sqlOp = ">=";
        else if (op == QLatin1String("MENOR")) sqlOp = "<";
        else if (op == QLatin1String("MENOR IGUAL")) sqlOp = "<=";
        else if (op == QLatin1String("DIFERENTE")) sqlOp = "<>";
        else if (op == QLatin1String("ENTRE")) sqlOp = "BETWEEN";
        else if (op == QLatin1String("INICIADO") || op == QLatin1String("FINALIZADO") || op == QLatin1String("CONTENDO")) sqlOp = "LIKE";
        else if (op == QLatin1String("NULO")) sqlOp = "IS NULL";
        else if (op == QLatin1String("DENTRO")) sqlOp = "IN";
        else {
            r.outcome = Outcome::BadValue;
            return r;
        }
        const DatasetModel::ColumnKind kind = kindOf(field);
        // Converts one typed value by the column's kind and binds it; out receives the
        // placeholder, not the value. It is called once per value, so DENTRO and ENTRE call it
        // repeatedly.
        auto convert = [&](const QString& raw, std::string& out) -> Outcome {
            const QString value = raw.trimmed();
            if (kind == DatasetModel::ColumnKind::Text) {
                QString v = value;
                // The wildcards go into the bound value, not the SQL text: CONTENDO with "abc"
                // binds "%abc%".
                if (op == QLatin1String("INICIADO")) v = v + QLatin1Char('%');
                else if (op == QLatin1String("FINALIZADO")) v = QLatin1Char('%') + v;
                else if (op == QLatin1String("CONTENDO")) v = QLatin1Char('%') + v + QLatin1Char('%');
                out = bind(db::Value(v.toStdString()));
                return Outcome::Ok;
            }
            if (kind == DatasetModel::ColumnKind::DateTime) {
                int y, m, d;
                if (!parseDate(value, y, m, d))
                    return Outcome::BadDate;
                out = bind(db::Value(db::DateTime{y, m, d, 0, 0, 0}));
                return Outcome::Ok;
            }
            double n = 0;
            if (!parseNumber(value, n))
                return Outcome::BadValue;
            out = bind(db::Value(n));
            return Outcome::Ok;
        };
        std::string valueText;
        Outcome o = Outcome::Ok;
        // IS NULL takes no operand, so valor1 isn't read and the line ends after the operator.
        if (op == QLatin1String("NULO")) {
            valueText.clear();
        } else if (op == QLatin1String("DENTRO")) {
            std::string list;
            // "1, 2" on a number column becomes (:kalvo_filtro_1, :kalvo_filtro_2). The first bad
            // element stops the loop, and the outcome check further down discards the partial
            // list.
            for (const QString& element : c.valor1.split(QLatin1Char(','))) {
                std::string one;
                o = convert(element, one);
                if (o != Outcome::Ok)
                    break;
                list += (list.empty() ? "" : ", ") + one;
            }
            valueText = "(" + list + ")";
        } else {
            o = convert(c.valor1, valueText);
            if (o == Outcome::Ok && op == QLatin1String("ENTRE")) {
                std::string second;
                o = convert(c.valor2, second);
                valueText += " AND " + second;
            }
        }
        // Earlier criteria may already have bound values, so params is emptied; lines and
        // checkLines are not filled yet.
        if (o != Outcome::Ok) {
            r.outcome = o;
            r.params.clear();
            return r;
        }
        std::string line = connector + "  " + SqlClauses::quoted(field.toStdString()) + " " + sqlOp;
        if (!valueText.empty())
            line += " " + valueText;
        a.push_back(line);
    }
    r.checkLines = a;
    // With criteria a WHERE is already open and the test joins it with AND; with none, this line
    // has to open the WHERE itself.
    r.checkLines.push_back(criteria.empty() ? "WHERE 1 = 0" : "AND 1 = 0");
    r.lines = a;
    r.lines.insert(r.lines.end(), b.begin(), b.end());
    return r;
}

}  // namespace kalvo::forms
