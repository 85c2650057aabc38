#pragma once
#include <QStringList>
#include <vector>

#include "forms/TF_Relatorio_Default5.h"

class QTableView;

namespace kalvo::forms {

// The listing report of a grid: one bold title per visible column and the column's values below it, with
// the grid's widths. Numbers are right-aligned (for table views also text and dates, as those views align).
// A column that passes the right edge of a portrait page turns the page to landscape; a column that still
// does not fit is dropped. The rows are copied from the grid's model when the report is built.
class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    struct Column {
        QString caption;
        double left = 0, width = 0;  // millimetres
        bool rightAligned = false;
    };

    void CriaRelatorio(const QTableView& grid, bool tableView = false);
    const std::vector<Column>& columns() const { return columns_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int pageCount() const override;

protected:
    void paintBody(QPainter& p, int page, double top, double bottom, double k) override;

private:
    int rowsPerPage() const;
    std::vector<Column> columns_;
    std::vector<QStringList> rows_;
};

}  // namespace kalvo::forms
