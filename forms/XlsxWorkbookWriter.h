#pragma once
#include <QString>

#include "forms/SheetData.h"

namespace kalvo::forms {

// Writes one sheet as an Office Open XML workbook through libxlsxwriter: bold captions on the first row,
// numbers, dates ("dd/mm/yyyy", with the time when it has one), booleans and text in their native types.
// The workbook is written beside the target and renamed over it only when complete, so a failure leaves
// an existing file untouched. Throws std::runtime_error (Portuguese text) when the file cannot be written.
class XlsxWorkbookWriter {
public:
    static void save(const QString& path, const SheetData& sheet);
};

}  // namespace kalvo::forms
