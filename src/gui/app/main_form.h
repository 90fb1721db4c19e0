#pragma once

// TMainForm, the program's one window: the search controls, the device grid, the language box and the
// hidden debug log. Handlers keep the component names of the controls they serve (Button1Click, ...).

#include "app/search_runner.h"
#include "app/window_dispatcher.h"
#include "discovery/device_list.h"
#include "discovery/settings_file.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMenu;

namespace Ui {
class TMainForm;
}

namespace zeltra::gui {

class TMainForm final : public QWidget {
    Q_OBJECT

public:
    // Loads the language packs, shows English, then starts up: sockets, grid titles, caption, the
    // settings file (which may switch the language) and the local addresses.
    explicit TMainForm(QWidget* parent = nullptr);
    // A search still running is waited for; its result is dropped.
    ~TMainForm() override;

protected:
    // FormClose: every close attempt writes the settings file.
    void closeEvent(QCloseEvent* event) override;

private:
    void startLanguage();
    void buildPopupMenu();
    void connectHandlers();
    void FormCreate();
    void logColumns();
    void listLocalAddresses();

    void InitCfg(const std::string& fileName);
    void applySettings(const StoredSettings& stored);
    void SetCfg();

    void LanChange(int item);
    void refreshCachedTexts(const QString& previousCustomized);

    void Button1Click();
    void Button3Click();
    void searchMethodChanged();
    void ProjChange(const QString& text);
    std::optional<SearchPlan> planSearch(const std::string& filter);
    void searchPassStarted(int pass);
    void searchFinished(SearchResult& result, const std::string& filter);
    void showSearchResult(const std::string& filter);

    void appendLogLine(std::string_view line);

    std::unique_ptr<Ui::TMainForm> m_ui;
    QMenu* m_popupMenu = nullptr; // PopupMenu1, owned by the window
    std::optional<SettingsFile> m_settings;
    DeviceList m_devices;
    bool m_searching = false;

    // The credentials the sign-in dialog remembers; saved only while m_rememberMe is set.
    std::string m_rememberedId;
    std::string m_rememberedPw;
    bool m_rememberMe = false;

    // Declared last: the search thread is joined before the dispatcher and the state above go.
    WindowDispatcher m_dispatcher;
    SearchRunner m_searchRunner{m_dispatcher};
};

} // namespace zeltra::gui
