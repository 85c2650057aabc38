/*
 * Builds a workbook in memory as a run of binary records, which save() then writes to disk.
 * build() encodes the cells first, into a stream of their own, because a text cell stores only an
 * index into a string list that grows as cells are added. It then writes the workbook part (fonts,
 * formats, cell styles, sheet entry, string table), patches the sheet's offset into its entry and
 * appends the sheet part with the finished cells. Fonts and cell styles are referred to by
 * position, so the order of those records is part of the data.
 */
#include "forms/XlsWorkbookWriter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <stdexcept>

#include "forms/CompoundFileWriter.h"

namespace kalvo::forms {

namespace {

// The most data one record may carry, its 4-byte header not counted. Only the string table can
// outgrow it here, so writeSst() is the one place that splits.
constexpr int kMaxRecordData = 8224;
// Positions of the cell styles among the XF records build() writes: 15 style entries take 0 to 14,
// so the first cell style is 15. Adding or moving an XF record there means renumbering here.
enum Xf : quint16 { XfGeneral = 15, XfDate = 16, XfDateTime = 17, XfHeader = 18 };

class Stream {
public:
    // Appends id, data length and data. The length field has 16 bits and nothing is split here, so
    // callers must keep the data within kMaxRecordData.
    void record(quint16 id, const QByteArray& data)
    {
        u16(bytes_, id);
        u16(bytes_, static_cast<quint16>(data.size()));
        bytes_ += data;
    }
    int size() const { return static_cast<int>(bytes_.size()); }
    QByteArray& bytes() { return bytes_; }

    static void u8(QByteArray& b, quint8 v) { b.append(static_cast<char>(v)); }
    // The integer and double writers produce little-endian bytes whatever the host's byte order:
    // 0x1234 becomes 34 12.
    static void u16(QByteArray& b, quint16 v)
    {
        char t[2];
        qToLittleEndian(v, t);
        b.append(t, 2);
    }
    static void u32(QByteArray& b, quint32 v)
    {
        char t[4];
        qToLittleEndian(v, t);
        b.append(t, 4);
    }
    static void f64(QByteArray& b, double v)
    {
        char t[8];
        qToLittleEndian(v, t);
        b.append(t, 8);
    }
    // Writes code units, not characters: one outside the basic plane takes two units, which agrees
    // with the QString::size() used for the length fields.
    static void utf16(QByteArray& b, const QString& s)
    {
        for (const QChar c : s)
            u16(b, c.unicode());
    }

private:
    QByteArray bytes_;
};

// Opens a part of the stream: build() passes 0x0005 for the workbook part and 0x0010 for the sheet
// part. Each part is closed by an empty 0x000A record.
QByteArray bof(quint16 type)
{
    QByteArray d;
    Stream::u16(d, 0x0600);
    Stream::u16(d, type);
    Stream::u16(d, 0x0DBB);
    Stream::u16(d, 0x07CC);
    Stream::u32(d, 0x00000000);
    Stream::u32(d, 0x00000006);
    return d;
}

// The name goes out as 8-bit text with a one-byte count and flag 0, unlike format(), which sets
// flag 1 and writes UTF-16 after a two-byte count.
QByteArray font(bool bold)
{
    QByteArray d;
    Stream::u16(d, 200);
    Stream::u16(d, 0);
    Stream::u16(d, 0x7FFF);
    Stream::u16(d, bold ? 700 : 400);
    Stream::u16(d, 0);
    Stream::u8(d, 0);
    Stream::u8(d, 0);
    Stream::u8(d, 0);
    Stream::u8(d, 0);
    const QByteArray name("Arial");
    Stream::u8(d, static_cast<quint8>(name.size()));
    Stream::u8(d, 0);
    d += name;
    return d;
}

// The index is the number xf() uses to refer to this format, so 164 and 165 must match in both
// calls.
QByteArray format(quint16 index, const QString& code)
{
    QByteArray d;
    Stream::u16(d, index);
    Stream::u16(d, static_cast<quint16>(code.size()));
    Stream::u8(d, 1);
    Stream::utf16(d, code);
    return d;
}

QByteArray xf(quint16 fontIndex, quint16 formatIndex, bool style)
{
    QByteArray d;
    Stream::u16(d, fontIndex);
    Stream::u16(d, formatIndex);
    Stream::u16(d, style ? 0xFFF5 : 0x0001);
    Stream::u8(d, 0x20);                    // bottom aligned
    Stream::u8(d, 0);
    Stream::u8(d, 0);
    Stream::u8(d, style ? 0x00 : 0xF8);     // cell formats carry their own attributes
    Stream::u32(d, 0);
    Stream::u32(d, 0);
    Stream::u16(d, 0x20C0);
    return d;
}

// The 6 bytes that start each cell record. Row and column are zero-based and fit 16 bits because
// build() has already checked the sheet's size.
QByteArray cellHeader(int row, int col, quint16 xfIndex)
{
    QByteArray d;
    Stream::u16(d, static_cast<quint16>(row));
    Stream::u16(d, static_cast<quint16>(col));
    Stream::u16(d, xfIndex);
    return d;
}

// Days since 1899-12-30 plus the elapsed fraction of the day. From 1 March 1900 on this matches
// Excel's numbering: that day at noon gives 61.5.
double serialDate(const QDateTime& dt)
{
    static const QDate epoch(1899, 12, 30);
    const double days = static_cast<double>(epoch.daysTo(dt.date()));
    return days + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Shared string table, split into SST + CONTINUE records; every string is written as UTF-16.
void writeSst(Stream& out, const QStringList& strings, quint32 totalRefs)
{
    QList<QByteArray> records;
    QByteArray current;
    Stream::u32(current, totalRefs);
    Stream::u32(current, static_cast<quint32>(strings.size()));
    for (const QString& s : strings) {
        // The 3-byte header and the first character must be in the same record.
        if (current.size() + 3 + 2 > kMaxRecordData) {
            records << current;
            current.clear();
        }
        Stream::u16(current, static_cast<quint16>(s.size()));
        Stream::u8(current, 1);
        int pos = 0;
        while (pos < s.size()) {
            // Whole UTF-16 units that still fit, so a unit is never cut in half. A first string of
            // 5000 units starts after 8 + 3 bytes and gets (8224 - 11) / 2 = 4106 units; the last
            // byte stays unused, and the other 894 follow the flag byte in the next record.
            const int room = (kMaxRecordData - current.size()) / 2;
            if (room <= 0) {
                records << current;
                current.clear();
                Stream::u8(current, 1);  // a continued string repeats its option flags
                continue;
            }
            const int n = std::min<int>(room, s.size() - pos);
            Stream::utf16(current, s.mid(pos, n));
            pos += n;
        }
    }
    records << current;
    for (int i = 0; i < records.size(); ++i)
        out.record(i == 0 ? 0x00FC : 0x003C, records[i]);
}

}  // namespace

QByteArray XlsWorkbookWriter::build(const SheetData& sheet)
{
    // The caption row counts towards the limit, which leaves room for 65,535 data rows.
    const int rowCount = static_cast<int>(sheet.rows.size()) + 1;
    const int colCount = static_cast<int>(sheet.headers.size());
    if (rowCount > 65536)
        throw std::runtime_error("O formato XLS aceita no máximo 65.536 linhas; exporte para XLSX.");
    if (colCount > 256)
        throw std::runtime_error("O formato XLS aceita no máximo 256 colunas; exporte para XLSX.");

    QStringList strings;
    QHash<QString, quint32> stringIndex;
    quint32 refs = 0;
    // Returns the text's index, adding it on first sight, and counts each use. Cells "A", "B", "A"
    // get indexes 0, 1, 0, with 3 references and 2 strings; the table's header needs both totals.
    auto sst = [&](const QString& s) {
        ++refs;
        auto it = stringIndex.constFind(s);
        if (it != stringIndex.constEnd())
            return *it;
        const quint32 index = static_cast<quint32>(strings.size());
        strings << s;
        stringIndex.insert(s, index);
        return index;
    };

    // Sheet cells first: the shared string table must know every text.
    Stream cells;
    auto addCell = [&](int row, int col, const QVariant& v, quint16 textXf) {
        // An absent or null value writes no record at all, so the cell stays blank.
        if (!v.isValid() || v.isNull())
            return;
        QByteArray d = cellHeader(row, col, XfGeneral);
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            d = cellHeader(row, col, XfGeneral);
            Stream::u8(d, v.toBool() ? 1 : 0);
            Stream::u8(d, 0);
            cells.record(0x0205, d);
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            Stream::f64(d, v.toDouble());
            cells.record(0x0203, d);
            return;
        case QMetaType::QDate:
            d = cellHeader(row, col, XfDate);
            Stream::f64(d, serialDate(v.toDate().startOfDay()));
            cells.record(0x0203, d);
            return;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // A date-time at exactly midnight is shown as a plain date.
            const bool dateOnly = dt.time() == QTime(0, 0);
            d = cellHeader(row, col, dateOnly ? XfDate : XfDateTime);
            Stream::f64(d, serialDate(dt));
            cells.record(0x0203, d);
            return;
        }
        default: {
            const QString text = v.toString();
            // Leaving before sst() is called keeps empty texts out of both the table and the
            // reference count.
            if (text.isEmpty())
                return;
            d = cellHeader(row, col, textXf);
            Stream::u32(d, sst(text));
            cells.record(0x00FD, d);
        }
        }
    };
    for (int c = 0; c < colCount; ++c)
        addCell(0, c, sheet.headers.at(c), XfHeader);
    for (int r = 0; r < rowCount - 1; ++r) {
        const auto& row = sheet.rows[static_cast<size_t>(r)];
        // Values beyond the last caption are dropped; a shorter row leaves its remaining cells
        // blank.
        for (int c = 0; c < colCount && c < static_cast<int>(row.size()); ++c)
            addCell(r + 1, c, row[static_cast<size_t>(c)], XfGeneral);
    }

    Stream wb;
    wb.record(0x0809, bof(0x0005));
    {
        QByteArray d;
        Stream::u16(d, 1200);
        wb.record(0x0042, d);  // CODEPAGE: UTF-16
    }
    {
        QByteArray d;
        for (quint16 v : {quint16(0), quint16(0), quint16(0x4000), quint16(0x2000), quint16(0x0038),
                          quint16(0), quint16(0), quint16(1), quint16(0x0258)})
            Stream::u16(d, v);
        wb.record(0x003D, d);  // WINDOW1
    }
    // These take font indexes 0 to 3. All four are needed so that the bold font lands on index 5,
    // which the caption style uses.
    for (int i = 0; i < 4; ++i)
        wb.record(0x0031, font(false));
    wb.record(0x0031, font(true));  // index 5 (index 4 does not exist in BIFF)
    wb.record(0x041E, format(164, QStringLiteral("dd/mm/yyyy")));
    wb.record(0x041E, format(165, QStringLiteral("dd/mm/yyyy hh:mm:ss")));
    for (int i = 0; i < 15; ++i)
        wb.record(0x00E0, xf(0, 0, true));
    wb.record(0x00E0, xf(0, 0, false));
    wb.record(0x00E0, xf(0, 164, false));
    wb.record(0x00E0, xf(0, 165, false));
    wb.record(0x00E0, xf(5, 0, false));
    {
        QByteArray d;
        Stream::u16(d, 0x8000);
        Stream::u8(d, 0);
        Stream::u8(d, 0xFF);
        wb.record(0x0293, d);  // STYLE "Normal"
    }
    // Where the sheet entry's offset field will be: the record starts at the current size and its
    // data 4 bytes later. Nothing may be written between this line and that record.
    const int boundSheetPos = wb.size() + 4;
    {
        // Forbidden characters are replaced one for one, so the name keeps its length of at most
        // 31 and "Jan/Fev" becomes "Jan_Fev".
        QString name = sheet.name.isEmpty() ? QStringLiteral("Plan1") : sheet.name.left(31);
        for (const QChar bad : QStringLiteral("[]:*?/\\"))
            name.replace(bad, QLatin1Char('_'));
        QByteArray d;
        Stream::u32(d, 0);  // patched below
        Stream::u8(d, 0);
        Stream::u8(d, 0);
        Stream::u8(d, static_cast<quint8>(name.size()));
        Stream::u8(d, 1);
        Stream::utf16(d, name);
        wb.record(0x0085, d);
    }
    // Must come after all addCell() calls, since only then are the list and the count final.
    writeSst(wb, strings, refs);
    wb.record(0x000A, QByteArray());

    const quint32 sheetOffset = static_cast<quint32>(wb.size());
    // The offset is known only now, because the string table before the sheet varies in length. It
    // overwrites four bytes in place, so nothing moves.
    qToLittleEndian(sheetOffset, wb.bytes().data() + boundSheetPos);
    wb.record(0x0809, bof(0x0010));
    {
        QByteArray d;
        Stream::u32(d, 0);
        // One past the last row, as the column figure is one past the last column: captions and
        // two data rows occupy rows 0 to 2 and give 3.
        Stream::u32(d, static_cast<quint32>(rowCount));
        Stream::u16(d, 0);
        Stream::u16(d, static_cast<quint16>(colCount));
        Stream::u16(d, 0);
        wb.record(0x0200, d);  // DIMENSIONS
    }
    {
        QByteArray d;
        Stream::u16(d, 0x06B6);
        Stream::u16(d, 0);
        Stream::u16(d, 0);
        Stream::u32(d, 0x40);
        Stream::u16(d, 0);
        Stream::u16(d, 0);
        Stream::u32(d, 0);
        wb.record(0x023E, d);  // WINDOW2
    }
    // The cells are already complete records, so they are joined as raw bytes and not wrapped
    // again.
    wb.bytes() += cells.bytes();
    wb.record(0x000A, QByteArray());
    return CompoundFileWriter::build(QStringLiteral("Workbook"), wb.bytes());
}

void XlsWorkbookWriter::save(const QString& path, const SheetData& sheet)
{
    // Built before the file is opened, so a sheet over the limits throws without touching the
    // disk.
    const QByteArray bytes = build(sheet);
    QSaveFile file(path);
    // The target is replaced only by commit(); if an earlier step fails, the QSaveFile discards
    // what it wrote.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
}

}  // namespace kalvo::forms
