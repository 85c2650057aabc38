/*
 * Turns a grid view into a SheetData and hands it to the workbook writer that fits the file's
 * extension. One list of logical column numbers, worked out first, drives both the captions and
 * the cells, so the two stay aligned. Rows are then collected depth first from the model, not from
 * the view. The interactive entry point settles the file name with the user before it reads the
 * grid, so a cancelled export fetches no rows.
 */
#include "forms/GridExport.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <stdexcept>

#include "forms/MessageService.h"
#include "forms/XlsWorkbookWriter.h"
#include "forms/XlsxWorkbookWriter.h"

namespace kalvo::forms {

namespace {

QList<int> visibleColumns(const QAbstractItemView& grid)
{
    // The header maps visual positions to logical columns: with columns 0, 1, 2, column 2 dragged
    // to the front and column 1 hidden, the result is 2, 0. A view that is neither table nor tree
    // has no header here and keeps the model's column order.
    const QAbstractItemModel* model = grid.model();
    const QHeaderView* header = nullptr;
    if (auto table = qobject_cast<const QTableView*>(&grid))
        header = table->horizontalHeader();
    else if (auto tree = qobject_cast<const QTreeView*>(&grid))
        header = tree->header();
    QList<int> columns;
    const int count = model->columnCount();
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header ? header->logicalIndex(visual) : visual;
        // logicalIndex() gives -1 for a position the header does not have.
        if (logical < 0 || (header && header->isSectionHidden(logical)))
            continue;
        columns << logical;
    }
    return columns;
}

// Appends the rows under parent, each followed at once by its own descendants, through recursion.
// The caller's vector is shared by all levels, so the result is one flat list.
void appendRows(QAbstractItemModel* model, const QModelIndex& parent, const QList<int>& columns,
                std::vector<std::vector<QVariant>>& rows)
{
    while (model->canFetchMore(parent))
        model->fetchMore(parent);
    // Counted only after fetching, since a lazily filled model reports just the rows it has so
    // far.
    const int count = model->rowCount(parent);
    for (int r = 0; r < count; ++r) {
        std::vector<QVariant> cells;
        cells.reserve(static_cast<size_t>(columns.size()));
        for (int c : columns) {
            const QModelIndex idx = model->index(r, c, parent);
            QVariant v = model->data(idx, Qt::EditRole);
            // A model that answers only for display still yields its text. If both roles are empty
            // the invalid value is kept as a blank cell, so later cells do not shift left.
            if (!v.isValid())
                v = model->data(idx, Qt::DisplayRole);
            cells.push_back(v);
        }
        rows.push_back(std::move(cells));
        // By Qt's convention children hang under column 0, whether or not that column is visible.
        const QModelIndex first = model->index(r, 0, parent);
        if (model->hasChildren(first))
            appendRows(model, first, columns, rows);
    }
}

}  // namespace

SheetData sheetFromGrid(const QAbstractItemView& grid)
{
    SheetData sheet;
    QAbstractItemModel* model = grid.model();
    // Without a model the sheet stays empty, with no name, headers or rows.
    if (!model)
        return sheet;
    const QList<int> columns = visibleColumns(grid);
    for (int c : columns)
        sheet.headers << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().remove(QLatin1Char('&'));
    appendRows(model, QModelIndex(), columns, sheet.rows);
    if (const QWidget* window = grid.window())
        sheet.name = window->windowTitle();
    return sheet;
}

void exportSheet(const QString& path, const SheetData& sheet)
{
    // suffix() takes only what follows the last dot, so "dados.xls.tmp" is tested as ".TMP" and
    // refused before a writer is called.
    const QString extension = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
    if (extension == QLatin1String(".XLS"))
        XlsWorkbookWriter::save(path, sheet);
    else if (extension == QLatin1String(".XLSX"))
        XlsxWorkbookWriter::save(path, sheet);
    else
        throw std::runtime_error(QCoreApplication::translate("kalvo::forms::GridExport",
                                                             "Extensão de arquivo não suportada!")
                                     .toStdString());
}

void ExportGridToExcel(QAbstractItemView* grid, QWidget* parent)
{
    // The literals are marked with QT_TRANSLATE_NOOP because the translation tools cannot see them
    // through this lambda; the lookup itself happens at each call, in the language then active.
    auto texto = [](const char* text) { return QCoreApplication::translate("kalvo::forms::GridExport", text); };
    MessageService& messages = MessageService::instance();
    const QString path = messages.saveFileName(
        parent ? parent : grid,
        SaveFileRequest{texto(QT_TRANSLATE_NOOP("kalvo::forms::GridExport", "Exportar dados do grid")),
                        texto(QT_TRANSLATE_NOOP("kalvo::forms::GridExport", "Excel XLSX (*.xlsx);;Excel XLS (*.xls)")),
                        QStringLiteral("Null")});
    if (path.isEmpty())
        return;
    // Any answer but Yes, closing the box included, leaves the existing file untouched.
    if (QFileInfo::exists(path) &&
        messages.question(parent ? parent : grid, texto(QT_TRANSLATE_NOOP("kalvo::forms::GridExport", "Arquivo já existe. Deseja substituí-lo?"))) != QMessageBox::Yes)
        return;
    exportSheet(path, sheetFromGrid(*grid));
    messages.information(parent ? parent : grid, texto(QT_TRANSLATE_NOOP("kalvo::forms::GridExport", "Exportação do grid concluída.")));
}

}  // namespace kalvo::forms
