#pragma once
#include <QHash>
#include <QString>

namespace kalvo::forms {

// The grids' optional translation file "traducaodevexpress.ini" beside the host executable. The file is an
// INI text (UTF-8): one section per language, "[Language name]", each line "source text=shown text", where the
// source text is a grid caption or a built-in grid text as the module writes it in Portuguese. The second
// section is used (the only one when the file holds one). While active, the grids show their column
// captions through text(), so the file wins over the screens' own translations.
// Process-wide; used on the user-interface thread only.
class GridLocalizer {
public:
    static GridLocalizer& instance();

    // Loads the file; false (and inactive) when it does not exist or has no section.
    bool load(const QString& path);
    // Loads "traducaodevexpress.ini" from the folder of the running executable when it is there.
    bool loadBesideExecutable();
    void clear();
    bool isActive() const { return active_; }
    QString languageName() const { return language_; }

    // The file's text for a grid text, or the text itself.
    QString text(const QString& source) const;

private:
    GridLocalizer() = default;
    bool active_ = false;
    QString language_;
    QHash<QString, QString> texts_;
};

}  // namespace kalvo::forms
