/*
 * Streams a sheet through libxlsxwriter into a temporary file beside the target, then renames it
 * over the target. Cells are written strictly row by row, captions first, because the library runs
 * in its constant-memory mode. The file is completed only when the workbook is closed, so that
 * result is checked before the rename, and a failed close or rename removes the temporary file
 * before throwing.
 */
#include "forms/XlsxWorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <xlsxwriter.h>

namespace kalvo::forms {

namespace {

// workbook_close() both writes the file and frees the workbook, so this covers the paths that
// leave save() early by an exception.
struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const { workbook_close(wb); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookCloser>;

[[noreturn]] void fail(const QString& path, const QString& why)
{
    // Both values go into one arg() call, so a "%2" inside the path is not taken for the second
    // placeholder.
    throw std::runtime_error(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, why).toStdString());
}

// Milliseconds become a fraction of the second: 5 s and 250 ms give 5.25.
lxw_datetime toLxw(const QDateTime& dt)
{
    return lxw_datetime{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                        dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
}

}  // namespace

void XlsxWorkbookWriter::save(const QString& path, const SheetData& sheet)
{
    const QFileInfo target(path);
    // A unique name in the target's folder, so the final rename never crosses file systems.
    QString temp;
    {
        // Used only to obtain a free name: the probe file is deleted at the end of this block, and
        // the library later creates its own under that name.
        QTemporaryFile probe(target.absoluteDir().filePath(QStringLiteral(".kalvo-export-XXXXXX.xlsx")));
        if (!probe.open())
            fail(path, probe.errorString());
        temp = probe.fileName();
    }
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook_options options{};
    // The library keeps only the current row in memory, so a row can no longer be changed once a
    // later one has been started. The loops below must keep rows in ascending order.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = nullptr;
    WorkbookPtr wb(workbook_new_opt(tempName.constData(), &options));
    if (!wb)
        fail(path, QStringLiteral("sem memória"));

    // Cut while still UTF-16, because the limit counts characters and not bytes: "ação" has 4
    // characters but 6 bytes in UTF-8.
    QString sheetName = sheet.name.isEmpty() ? QStringLiteral("Plan1") : sheet.name.left(31);
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        sheetName.replace(bad, QLatin1Char('_'));
    const QByteArray sheetUtf8 = sheetName.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), sheetUtf8.constData());
    lxw_format* bold = workbook_add_format(wb.get());
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(wb.get());
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(wb.get());
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");

    for (int c = 0; c < sheet.headers.size(); ++c)
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), sheet.headers.at(c).toUtf8().constData(), bold);
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto& row = sheet.rows[r];
        // Row 0 holds the captions, so data row 0 goes to sheet row 1.
        const auto xr = static_cast<lxw_row_t>(r + 1);
        // The captions set the width: extra values are ignored and missing ones leave blank cells.
        for (size_t c = 0; c < row.size() && c < static_cast<size_t>(sheet.headers.size()); ++c) {
            const QVariant& v = row[c];
            const auto xc = static_cast<lxw_col_t>(c);
            if (!v.isValid() || v.isNull())
                continue;
            switch (v.metaType().id()) {
            case QMetaType::Bool:
                worksheet_write_boolean(ws, xr, xc, v.toBool() ? 1 : 0, nullptr);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                worksheet_write_number(ws, xr, xc, v.toDouble(), nullptr);
                break;
            case QMetaType::QDate: {
                lxw_datetime d = toLxw(v.toDate().startOfDay());
                worksheet_write_datetime(ws, xr, xc, &d, date);
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                lxw_datetime d = toLxw(dt);
                // The number format decides what is shown: midnight counts as having no time and
                // appears as a date only.
                worksheet_write_datetime(ws, xr, xc, &d, dt.time() == QTime(0, 0) ? date : dateTime);
                break;
            }
            default: {
                const QByteArray text = v.toString().toUtf8();
                if (!text.isEmpty())
                    worksheet_write_string(ws, xr, xc, text.constData(), nullptr);
            }
            }
        }
    }
    // release() gives up ownership first, so the deleter cannot close the workbook a second time,
    // and the explicit call makes the error code available.
    const lxw_error err = workbook_close(wb.release());
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp);
        fail(path, QString::fromUtf8(lxw_strerror(err)));
    }
    // rename(2) replaces the target in one step: the old file stays whole until the new one is complete.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        fail(path, QStringLiteral("não foi possível substituir o arquivo"));
    }
}

}  // namespace kalvo::forms
