#pragma once
#include <QByteArray>
#include <QString>

#include "forms/SheetData.h"

namespace kalvo::forms {

// Writes one sheet as an Excel 97-2003 workbook (BIFF8 records inside an OLE2 compound file): the captions
// in bold on the first row, numbers as NUMBER, dates and date-times as numbers with a date format, booleans
// as BOOLERR, text in the shared string table.
// build() throws std::runtime_error (Portuguese text) when the sheet exceeds the format's 65,536 rows or 256
// columns; save() also when the file cannot be written (an existing file is then left untouched).
class XlsWorkbookWriter {
public:
    static QByteArray build(const SheetData& sheet);
    static void save(const QString& path, const SheetData& sheet);
};

}  // namespace kalvo::forms
