#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "forms/TF_Relatorio_Default5.h"

namespace kalvo::forms {

// A report of rows under column captions, in groups: the base report's page header, then on every page the
// captions ruled off below, and the rows, each group opened by a header line ("<label> <key>", bold) and closed
// by a rule. A group starts wherever the key changes from one row to the next, so the rows come sorted by the
// key. A group that does not fit in what is left of a page starts on the next page when it fits on a whole one;
// a longer group starts where it is (when its header and first row fit), and goes on in the next page under its
// header again. A row is never cut by a page break, and a group's closing rule stays with its last row. Captions
// and cells are written on one line each, 1 mm in from either side of their column, elided when longer.
//
// Without a group (setGroup not called, or a negative key cell) the rows follow one another with no header or
// rule between them. The report copies what it is given; units are millimetres.
class TF_RelatorioAgrupado : public TF_Relatorio_Default5 {
public:
    struct Column {
        QString caption;
        double width = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    // Where a band lies on its page: its kind, the row it shows (for a group header or rule, a row of the group)
    // and its top and height, the top measured from the top of the rows' area (under the captions).
    struct Band {
        enum class Kind { GroupHeader, Row, GroupFooter };
        Kind kind = Kind::Row;
        int row = 0;
        double top = 0;
        double height = 0;
    };

    static constexpr double kCaptionHeight = 6.0;
    static constexpr double kGroupHeaderHeight = 6.0;
    static constexpr double kRowHeight = 5.0;
    static constexpr double kGroupFooterHeight = 3.0;

    // Columns from the left edge of the band, one after the other.
    void setColumns(std::vector<Column> columns);
    const std::vector<Column>& columns() const { return columns_; }
    // Row cells in column order; a row may hold more cells than columns (the key cell, for one).
    void setRows(std::vector<QStringList> rows);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // Groups the rows on the cell `keyCell` of each row, with the header line's label ("Evento:").
    void setGroup(int keyCell, const QString& label);
    QString groupKey(int row) const;
    QString groupHeaderText(int row) const;

    // The bands of every page, in order; at least one page (empty when there are no rows).
    std::vector<std::vector<Band>> layout() const;
    int pageCount() const override;

protected:
    void paintBody(QPainter& p, int page, double top, double bottom, double k) override;

private:
    bool grouped() const { return keyCell_ >= 0; }
    std::vector<Column> columns_;
    std::vector<QStringList> rows_;
    int keyCell_ = -1;
    QString groupLabel_;
};

}  // namespace kalvo::forms
