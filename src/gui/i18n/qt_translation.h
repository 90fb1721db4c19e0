#pragma once

// Qt's own texts (the standard buttons of message boxes: OK, Cancel, Yes, No; the file dialog) follow the
// language shown. They come from the system's Qt translations (Debian: qt6-translations-l10n), which the
// language switch installs in the application and takes out again.

#include "i18n/localisation.h"

#include <QTranslator>
#include <memory>

namespace zeltra::gui {

class QtTranslation final {
public:
    // Replaces the translation installed before with the language's; English needs none. A translation
    // that cannot be loaded is reported in the debug log, and Qt's English stays.
    void use(const LanguageChoice& language);

private:
    // Destroying it takes it out of the application.
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace zeltra::gui
