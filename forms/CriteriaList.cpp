/*
 * Edits the in-memory filter rows; append() and set() both store them through fitted(), so the
 * column widths hold for every stored row.
 */
#include "forms/CriteriaList.h"

namespace kalvo::forms {

FilterCriterion CriteriaList::fitted(const FilterCriterion& c)
{
    return FilterCriterion{c.conector.left(2), c.campo.left(30), c.operador.left(15), c.valor1.left(40),
                           c.valor2.left(40)};
}

void CriteriaList::append(const FilterCriterion& c)
{
    open_ = true;
    rows_.push_back(fitted(c));
}

void CriteriaList::set(std::size_t row, const FilterCriterion& c)
{
    // at() throws for a missing row, whereas remove() ignores one.
    rows_.at(row) = fitted(c);
}

void CriteriaList::remove(std::size_t row)
{
    if (row < rows_.size())
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
}

void CriteriaList::copyFrom(const CriteriaList& from)
{
    // `from` must be another list, because this clears the rows before they are read.
    open();
    for (const auto& c : from.rows_)
        append(c);
}

}  // namespace kalvo::forms
