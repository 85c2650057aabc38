/*
 * Lays out a one-stream compound file in memory. build() pads the stream, works out how many
 * allocation sectors are needed, derives the sector numbers from those counts, and then fills the
 * tables and joins the parts. The sector numbers are fixed before any bytes are joined, so the
 * final concatenation must keep the same order.
 */
#include "forms/CompoundFileWriter.h"

#include <QString>
#include <QtEndian>
#include <vector>

namespace kalvo::forms {

namespace {

constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kSector = 512;
constexpr int kIdsPerSector = kSector / 4;

void put16(QByteArray& b, int pos, quint16 v) { qToLittleEndian(v, b.data() + pos); }
void put32(QByteArray& b, int pos, quint32 v) { qToLittleEndian(v, b.data() + pos); }

QByteArray dirEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    if (!name.isEmpty()) {
        for (int i = 0; i < name.size() && i < 31; ++i)
            put16(e, i * 2, name.at(i).unicode());
        // The length is in bytes and counts the closing zero, which the zeroed buffer already
        // supplies: "Workbook" gives (8 + 1) * 2 = 18. Names are cut at 31 UTF-16 units to leave
        // room for it.
        put16(e, 64, static_cast<quint16>((std::min<int>(name.size(), 31) + 1) * 2));
    }
    e[66] = static_cast<char>(type);
    e[67] = 1;  // black
    put32(e, 68, kNoStream);
    put32(e, 72, kNoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

}  // namespace

QByteArray CompoundFileWriter::build(const QString& streamName, QByteArray stream)
{
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // Taken after the padding to 4096 but before the padding to a whole sector: 5000 bytes are
    // recorded as 5000 yet fill 10 sectors, while 100 bytes are recorded as 4096.
    const quint32 streamSize = static_cast<quint32>(stream.size());
    if (stream.size() % kSector)
        stream.append(QByteArray(kSector - stream.size() % kSector, '\0'));
    const quint32 streamSectors = static_cast<quint32>(stream.size() / kSector);

    // Sectors: stream, one directory sector, FAT sectors, DIFAT sectors (beyond the 109 in the header).
    quint32 fatSectors = 1, difatSectors = 0;
    // The FAT also has entries for its own sectors and the DIFAT sectors, so the counts depend on
    // themselves. They only grow until they settle: 127 stream sectors give a total of 129 and
    // need 2 FAT sectors, and the next pass, with 130, still needs 2.
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 needFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        // A DIFAT sector lists 127 FAT sectors, as its last slot links to the next one. 110 FAT
        // sectors need one DIFAT sector.
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 dirSector = streamSectors;
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    std::vector<quint32> fat(static_cast<size_t>(fatSectors) * kIdsPerSector, kFreeSect);
    // The stream's sectors are consecutive from 0, so each entry points to the next and the last
    // ends the chain.
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[i] = (i + 1 == streamSectors) ? kEndOfChain : i + 1;
    fat[dirSector] = kEndOfChain;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = kFatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = kDifSect;

    QByteArray header(kSector, '\0');
    const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        header[i] = static_cast<char>(sig[i]);
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 9);
    put16(header, 32, 6);
    put32(header, 44, fatSectors);
    put32(header, 48, dirSector);
    put32(header, 56, 4096);
    put32(header, 60, kEndOfChain);
    put32(header, 64, 0);
    put32(header, 68, difatSectors ? firstDifat : kEndOfChain);
    put32(header, 72, difatSectors);
    for (int i = 0; i < 109; ++i)
        put32(header, 76 + i * 4, static_cast<quint32>(i) < fatSectors ? firstFat + i : kFreeSect);

    QByteArray dir;
    // The root's child is 1, the index of the stream's entry. Two unused entries bring the
    // directory to 4 * 128 bytes, exactly one sector.
    dir += dirEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    dir += dirEntry(streamName, 2, kNoStream, 0, streamSize);
    dir += dirEntry(QString(), 0, kNoStream, 0, 0);
    dir += dirEntry(QString(), 0, kNoStream, 0, 0);

    QByteArray fatBytes(static_cast<int>(fat.size() * 4), '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        put32(fatBytes, static_cast<int>(i * 4), fat[i]);

    QByteArray difat(static_cast<int>(difatSectors) * kSector, '\0');
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (int j = 0; j < 127; ++j) {
            // Continues after the 109 numbers in the header: the second DIFAT sector starts at FAT
            // sector index 236.
            const quint32 fatIndex = 109 + d * 127 + j;
            put32(difat, d * kSector + j * 4, fatIndex < fatSectors ? firstFat + fatIndex : kFreeSect);
        }
        put32(difat, d * kSector + 508, d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    // Sector 0 starts right after the header. This order must match dirSector, firstFat and
    // firstDifat.
    return header + stream + dir + fatBytes + difat;
}

}  // namespace kalvo::forms
