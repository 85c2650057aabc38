#pragma once
#include <QObject>
#include <QTranslator>
#include <memory>
#include <vector>

namespace kalvo::forms {

// The module's language switch: 1 Portuguese (the source texts, default), 2 Spanish, 3 English.
// Switching installs the module's compiled translations (embedded in the binary) and Qt's own texts
// (qtbase_*.qm from the Qt installation) into the application; Qt then sends LanguageChange to every
// open widget and later screens are created in the new language. Values outside 1..3 select Portuguese.
// Process-wide; used on the user-interface thread only.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    static LanguageDispatcher& instance();

    int activeLanguage() const { return active_; }
    void setActiveLanguage(int language);

    // "LANGUAGE" from the session parameters: a whole number 1..3, otherwise Portuguese.
    static int languageFromParameter(const QString& value);

signals:
    void languageChanged(int language);

private:
    LanguageDispatcher() = default;
    int active_ = Portuguese;
    std::vector<std::unique_ptr<QTranslator>> module_;
    std::unique_ptr<QTranslator> qtBase_;
};

}  // namespace kalvo::forms
