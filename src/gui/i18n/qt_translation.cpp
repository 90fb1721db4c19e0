#include "i18n/qt_translation.h"

#include "util/debug_log.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace zeltra::gui {

void QtTranslation::use(const LanguageChoice& language) {
    m_translator.reset();
    // Chinese is loaded but never offered, so French is the only language Qt must speak besides English.
    if (language.index != kFrenchIndex)
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_fr"), folder)) {
        DebugLog("Qt's French texts (qtbase_fr.qm) are not in %s: its buttons stay in English\n",
                 folder.toLocal8Bit().constData());
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
}

} // namespace zeltra::gui
