/*
 * Keeps the application's installed translators in step with one language number. A switch removes
 * and destroys the old translators, loads and installs those of the new language, records the
 * number and then announces it. The translators are owned here and must live as long as they are
 * installed.
 */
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
    // " 2 " gives 2; "4", "abc" and an empty text give 1.
    return ok && n >= Portuguese && n <= English ? n : Portuguese;
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    // The number indexes the tables below, so it must be within 1..3 from here on.
    if (language < Portuguese || language > English)
        language = Portuguese;
    for (const auto& t : module_)
        QCoreApplication::removeTranslator(t.get());
    if (qtBase_)
        QCoreApplication::removeTranslator(qtBase_.get());
    module_.clear();
    qtBase_.reset();

    // The framework's texts and the Reinf screens' texts; a file not linked into this program is skipped.
    static const char* const domains[] = {"kalvo_forms", "kalvo_reinf_screens"};
    // Indexed by language, with slot 0 as filler. Portuguese has no module file because the source
    // texts are Portuguese; English has no Qt file because Qt's own texts are English.
    static const char* const suffixes[] = {nullptr, nullptr, "es", "en"};
    static const char* const qtFiles[] = {nullptr, "qtbase_pt_BR", "qtbase_es", nullptr};
    if (suffixes[language]) {
        for (const char* domain : domains) {
            auto t = std::make_unique<QTranslator>();
            if (t->load(QStringLiteral(":/i18n/%1_%2.qm").arg(QLatin1String(domain), QLatin1String(suffixes[language])))) {
                QCoreApplication::installTranslator(t.get());
                module_.push_back(std::move(t));
            }
        }
    }
    if (qtFiles[language]) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(QString::fromLatin1(qtFiles[language]), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(t.get());
            qtBase_ = std::move(t);
        }
    }
    // Choosing the current language again reloads its translators but sends no signal. active_ is
    // set before the signal, so a slot that asks activeLanguage() gets the new value.
    const bool changed = active_ != language;
    active_ = language;
    if (changed)
        emit languageChanged(language);
}

}  // namespace kalvo::forms
