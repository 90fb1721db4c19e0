#pragma once

// The window's settings file (setting.xml in the settings folder): read once when the window starts,
// into its controls and the values it remembers, and written at every close attempt.

#include "app/remembered_account.h"
#include "logic/settings_file.h"
#include "logic/window_size.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace Ui {
class TMainForm;
}

namespace zeltra::gui {

// What the window remembers besides its controls.
struct RememberedSettings {
    RememberedAccount account;
    bool& verifyUpgrade;  // the upgrade dialog's "Check the version after the reboot"
    std::string& adapter; // the local-address entry as the file names it, empty when none
};

class WindowSettings final {
public:
    // Shows a language the file names, as the language box does.
    using LanguageSwitch = std::function<void(int item)>;

    // ui: the window's controls, built before InitCfg.
    WindowSettings(QWidget& window, Ui::TMainForm& ui, RememberedSettings remembered,
                   LanguageSwitch switchLanguage);

    // Reads the file into the controls and the remembered values; on the first run (no settings folder
    // yet) makes the folder and writes the file. localAddressSetting: the local-address box's entry as
    // the file names it.
    void InitCfg(const std::string& fileName, const std::string& localAddressSetting);
    void SetCfg(const std::string& localAddressSetting);

private:
    void applySettings(const logic::StoredSettings& stored);

    QWidget& m_window;
    Ui::TMainForm& m_ui;
    RememberedSettings m_remembered;
    LanguageSwitch m_switchLanguage;
    std::optional<logic::SettingsFile> m_file;
};

// Resizes the window to the saved size, or the default one, as much of it as the screen shows.
void FitWindowSize(QWidget& window, std::optional<logic::WindowSize> saved);

} // namespace zeltra::gui
