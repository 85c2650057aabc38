#include "forms/LanguageDispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kalvo::forms {

LanguageDispatcher& LanguageDispatcher::instance()
{
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

int LanguageDispatcher::languageFromParameter(const QString& value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok && n >= Portuguese && n <= English ? n : Portuguese;
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < Portuguese || language > English)
        language = Portuguese;
    if (module_)
        QCoreApplication::removeTranslator(module_.get());
    if (qtBase_)
        QCoreApplication::removeTranslator(qtBase_.get());
    module_.reset();
    qtBase_.reset();

    static const char* const moduleFiles[] = {nullptr, nullptr, ":/i18n/kalvo_forms_es.qm", ":/i18n/kalvo_forms_en.qm"};
    static const char* const qtFiles[] = {nullptr, "qtbase_pt_BR", "qtbase_es", nullptr};
    if (moduleFiles[language]) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(QString::fromLatin1(moduleFiles[language]))) {
            QCoreApplication::installTranslator(t.get());
            module_ = std::move(t);
        }
    }
    if (qtFiles[language]) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(QString::fromLatin1(qtFiles[language]), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(t.get());
            qtBase_ = std::move(t);
        }
    }
    const bool changed = active_ != language;
    active_ = language;
    if (changed)
        emit languageChanged(language);
}

}  // namespace kalvo::forms
