/*
 * Edits SQL statements held as lines, with the two marker comments as the only anchors, so the SQL
 * between them is not parsed. Each edit returns a new list and leaves its input as it was. Where a
 * marker occurs more than once, the last one counts. The sort section runs from the order marker
 * to the end: the sorting edits write a new one, the search edit carries the old one over.
 */
#include "forms/SqlClauses.h"

namespace kalvo::forms {

const char* const SqlClauses::kWhereMarker = "/* Clausula WHERE */";
const char* const SqlClauses::kOrderMarker = "/* Clausula ORDER BY */";

int SqlClauses::lastLineContaining(const Lines& lines, const std::string& text)
{
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (lines[static_cast<size_t>(i)].find(text) != std::string::npos)
            return i;
    return -1;
}

std::string SqlClauses::quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        // A quote inside the name is doubled: a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

SqlClauses::Lines SqlClauses::sortedBy(const Lines& lines, const std::string& fieldName,
                                       const std::string& direction, bool whereWhenNoOrder)
{
    Lines out = lines;
    const int order = lastLineContaining(lines, kOrderMarker);
    if (order > 0)
        out.resize(static_cast<size_t>(order));
    const bool hadWhere = lastLineContaining(lines, kWhereMarker) >= 0;
    if (whereWhenNoOrder ? order <= 0 : !hadWhere)
        out.push_back(kWhereMarker);
    out.push_back(kOrderMarker);
    std::string orderBy = "ORDER BY " + quoted(fieldName);
    if (!direction.empty())
        orderBy += " " + direction;
    out.push_back(orderBy);
    return out;
}

SqlClauses::Lines SqlClauses::reorderedBy(const Lines& lines, const std::string& fieldName)
{
    Lines out = lines;
    const int order = lastLineContaining(lines, kOrderMarker);
    if (order >= 0)
        out.resize(static_cast<size_t>(order));
    out.push_back(kOrderMarker);
    out.push_back("ORDER BY " + quoted(fieldName));
    return out;
}

SqlClauses::Lines SqlClauses::withSearchCondition(const Lines& lines, const std::string& conditionLine)
{
    const int where = lastLineContaining(lines, kWhereMarker);
    const int order = lastLineContaining(lines, kOrderMarker);
    Lines out;
    int from = where >= 0 ? where : (order >= 0 ? order : static_cast<int>(lines.size()));
    if (order >= 0 && where >= 0)
        from = std::min(where, order);
    const int to = order >= 0 && order >= from ? order : static_cast<int>(lines.size());
    out.insert(out.end(), lines.begin(), lines.begin() + from);
    out.push_back(kWhereMarker);
    out.push_back(conditionLine);
    out.insert(out.end(), lines.begin() + to, lines.end());
    return out;
}

}  // namespace kalvo::forms
