#pragma once
#include <string>
#include <vector>

namespace kalvo::forms {

// The edits the screens make to a statement kept as lines, around the marker comments
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */".
class SqlClauses {
public:
    using Lines = std::vector<std::string>;
    static const char* const kWhereMarker;
    static const char* const kOrderMarker;

    // Index of the last line containing `text`, or -1.
    static int lastLineContaining(const Lines& lines, const std::string& text);

    // Sort by a column of a list: drops the last order section (when its marker is not on the first line),
    // adds the where marker when the text had none (`whereWhenNoOrder`: when no order marker was found, as the
    // detail template does), then the order marker and "ORDER BY "field"" plus the direction when given.
    static Lines sortedBy(const Lines& lines, const std::string& fieldName, const std::string& direction,
                          bool whereWhenNoOrder);

    // Replaces everything from the last order marker to the end by a new ORDER BY on the field (search grid).
    static Lines reorderedBy(const Lines& lines, const std::string& fieldName);

    // Replaces the search condition: the lines from the last where marker up to (not including) the last order
    // marker are replaced by the where marker and the condition line.
    static Lines withSearchCondition(const Lines& lines, const std::string& conditionLine);

    // A field name as a quoted identifier (double quotes doubled).
    static std::string quoted(const std::string& name);
};

}  // namespace kalvo::forms
