#pragma once

// The window's language: English at the start whatever the system's, a language pack applied to the
// window's texts and to Qt's own buttons, and the texts no pack reaches, which the window keeps in its
// boxes ("<Customized>" in the relay box, "All adapters" in the local-address box).

#include "i18n/qt_translation.h"

#include <QString>
#include <string>

class QWidget;

namespace Ui {
class TMainForm;
}

namespace zeltra::gui {

class WindowLanguage final {
public:
    // ui: the window's controls, built before start().
    WindowLanguage(QWidget& window, Ui::TMainForm& ui) : m_window(window), m_ui(ui) {}

    // Loads the language packs and shows English.
    void start();
    // Shows the language of the language box's item: the window's texts, the grid titles, the filter
    // box, the delay and the caption. Returns the count line the grid's rows read in it.
    std::string switchTo(int item);

private:
    void refreshCachedTexts(const QString& previousCustomized);

    QWidget& m_window;
    Ui::TMainForm& m_ui;
    QtTranslation m_qtTranslation; // Qt's own buttons in the language chosen
};

} // namespace zeltra::gui
