/*
 * Keeps at most one Qt translator installed, held by a static owner, and swaps it through a hook
 * when the interface script changes.
 */
#include "app/qt_translations_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "app/language_switch.h"
#include "texts/language.h"

namespace notarion {

namespace {
std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
}  // namespace

bool UseQtTranslationsForScript(int32_t language) {
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        // Taken out of the application before it is deleted; if loading the next one fails, none
        // is installed.
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (language != 0 && language != 1) return true;
    auto translator = std::make_unique<QTranslator>();
    const QString name = language == 0 ? QStringLiteral("qtbase_zh_CN") : QStringLiteral("qtbase_zh_TW");
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    QCoreApplication::installTranslator(translator.get());
    // installTranslator takes no ownership, so the static owner must keep the translator alive.
    installed = std::move(translator);
    return true;
}

void InstallQtTranslations() {
    FollowScriptInQtTexts = [] { UseQtTranslationsForScript(gLanguage); };
    FollowScriptInQtTexts();
}

}  // namespace notarion
