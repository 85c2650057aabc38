/*
 * Reads a translation file into a hash and answers grid texts from it. Loading parses the whole
 * file into a list of sections, then keeps just one of them; lookups fall back to the text they
 * were given, so callers need not check whether a file was loaded.
 */
#include "forms/GridLocalizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>

namespace kalvo::forms {

GridLocalizer& GridLocalizer::instance()
{
    static GridLocalizer localizer;
    return localizer;
}

void GridLocalizer::clear()
{
    active_ = false;
    language_.clear();
    texts_.clear();
}

bool GridLocalizer::load(const QString& path)
{
    // Dropping the old state first means a failed load leaves the object inactive, not with the
    // previous file's texts.
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QList<QPair<QString, QHash<QString, QString>>> sections;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=', with nothing before it, or ahead of the first section.
        if (eq <= 0 || sections.isEmpty())
            continue;
        // The first '=' divides the line: "A=B=C" maps "A" to "B=C". A source text repeated within
        // a section takes its last translation.
        sections.last().second.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    if (sections.isEmpty())
        return false;
    const auto& chosen = sections.size() >= 2 ? sections.at(1) : sections.at(0);
    language_ = chosen.first;
    texts_ = chosen.second;
    active_ = true;
    return true;
}

bool GridLocalizer::loadBesideExecutable()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    // When the file is absent load() is not called, so texts loaded earlier remain in use.
    return QFile::exists(path) && load(path);
}

QString GridLocalizer::text(const QString& source) const
{
    if (!active_)
        return source;
    // The match is exact, including case.
    const auto it = texts_.constFind(source);
    return it == texts_.constEnd() ? source : *it;
}

}  // namespace kalvo::forms
