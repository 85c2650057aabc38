#pragma once
#include <QString>

#include "forms/SheetData.h"

class QAbstractItemView;
class QWidget;

namespace kalvo::forms {

// Flattens what a grid shows: its visible columns in visual order with their captions, and every row of its
// model (rows not yet fetched are fetched; the children of grouped rows are written under their group,
// groups expanded). Cells keep the model's native types (Qt::EditRole).
SheetData sheetFromGrid(const QAbstractItemView& grid);

// Writes the sheet by the file's extension, taken in upper case: ".XLSX" Open XML, ".XLS" the old binary
// format; any other extension throws "Extensão de arquivo não suportada!". Write failures throw a
// Portuguese message naming the file.
void exportSheet(const QString& path, const SheetData& sheet);

// The grid's Excel export as the screens offer it: asks for the file (save dialog "Exportar dados do grid",
// default extension "Null"), asks before replacing an existing file, writes, and tells "Exportação do grid
// concluída.". Cancelling either question ends silently. Errors propagate (the error dialog shows them).
void ExportGridToExcel(QAbstractItemView* grid, QWidget* parent = nullptr);

}  // namespace kalvo::forms
