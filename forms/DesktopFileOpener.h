#pragma once
#include <QString>
#include <functional>

namespace kalvo::forms {

// Opens a file with the program the desktop associates with its kind (a saved XML in the browser or editor, an
// exported spreadsheet in the spreadsheet program). The way files are opened can be replaced (tests, an unattended
// run); the replacement stays until replaced again or reset. User-interface thread only.
class DesktopFileOpener {
public:
    // Opens the file; an empty text when it was handed to a program, else the Portuguese reason (the file does
    // not exist, or no program could open it).
    static QString open(const QString& path);

    // Replaces how an existing file is handed over (returns whether it was); an empty function restores the
    // desktop's own.
    using Handler = std::function<bool(const QString& path)>;
    static void setHandler(Handler handler);
};

}  // namespace kalvo::forms
