#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace kalvo::forms {

// A grid flattened for export: column captions and the rows' cells in their native types
// (double/int for numbers, QDate/QDateTime for dates, bool, QString; an invalid QVariant is an empty cell).
struct SheetData {
    QString name;
    QStringList headers;
    std::vector<std::vector<QVariant>> rows;
};

}  // namespace kalvo::forms
