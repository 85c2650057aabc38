#pragma once
#include <QString>
#include <vector>

namespace kalvo::forms {

// One filter criterion: connector ("E"/"OU"), field, operator ("IGUAL", "ENTRE", ...), two values.
struct FilterCriterion {
    QString conector, campo, operador, valor1, valor2;
};

// The criteria of a filter, held in memory only (nothing of it ever reaches the database). Columns keep the
// widths of the criteria list: conector 2, campo 30, operador 15, valor1 40, valor2 40 characters; longer
// texts are cut. A closed list has no rows; open() starts it empty.
class CriteriaList {
public:
    void open() { rows_.clear(); open_ = true; }
    void close() { rows_.clear(); open_ = false; }
    bool isOpen() const { return open_; }

    void append(const FilterCriterion& c);
    void set(std::size_t row, const FilterCriterion& c);
    void remove(std::size_t row);
    std::size_t size() const { return rows_.size(); }
    const FilterCriterion& at(std::size_t row) const { return rows_.at(row); }
    const std::vector<FilterCriterion>& rows() const { return rows_; }

    // Copies every row of `from` into this list, opened empty first (by position, as the screens copy).
    void copyFrom(const CriteriaList& from);

private:
    static FilterCriterion fitted(const FilterCriterion& c);
    std::vector<FilterCriterion> rows_;
    bool open_ = false;
};

}  // namespace kalvo::forms
