#pragma once
#include <QByteArray>

namespace kalvo::forms {

// Builds an OLE2 compound file (version 3, 512-byte sectors) holding one stream under the root storage,
// as the old Excel format needs ("Workbook"). Streams shorter than 4096 bytes are padded to that size so
// they live in regular sectors. Large streams get DIFAT sectors. Pure function of its input; never fails.
class CompoundFileWriter {
public:
    static QByteArray build(const QString& streamName, QByteArray stream);
};

}  // namespace kalvo::forms
