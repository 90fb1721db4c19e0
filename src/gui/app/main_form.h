#pragma once

// TMainForm, the program's one window: the search controls, the device grid, the language box and the
// hidden debug log. Handlers keep the component names of the controls they serve (Button1Click, ...). The
// settings file (WindowSettings), the language (WindowLanguage) and the device commands (DeviceCommands)
// are units of their own, which the window drives.

#include "app/compared_site.h"
#include "app/device_commands.h"
#include "app/listed_devices.h"
#include "app/search_runner.h"
#include "app/upnp_list_runner.h"
#include "app/why_link.h"
#include "app/window_language.h"
#include "app/window_settings.h"
#include "common/window_dispatcher.h"
#include "discovery/device_list.h"
#include "logic/search_notes.h"
#include "netsetup/set_network_send.h"
#include "upgrade/upgrade_driver.h"
#include "upnp/port_forward_engine.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // A search or device command still running is waited for; what it still had to show is dropped.
    ~TMainForm() override;

    // How the UPnP search finds devices from the local addresses (FindUpnpDevices); tests put in their own.
    using UpnpFinder =
        std::function<std::vector<UpnpDeviceDescription>(const std::vector<Ipv4Address>& localAddresses)>;
    void setUpnpFinder(UpnpFinder finder) { m_upnpFinder = std::move(finder); }

protected:
    // Every close attempt writes the settings file, also one refused while a UPnP search runs.
    void closeEvent(QCloseEvent* event) override;
    // Leaving the relay-address box (ComboBox1Exit).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPopupMenu();
    void connectHandlers();
    void FormCreate();
    void logColumns();
    // Reads the usable adapters into the local-address box and selects the entry `keep` names (as the
    // settings file names it) while it is still there.
    void listLocalAddresses(std::string_view keep);
    // The local-address box's entry as the settings file names it.
    std::string localAddressSetting() const;
    // The local-address box shows "All adapters".
    bool allAdaptersChosen() const;
    // The address a way that binds one adapter binds: the one chosen, or the first of all; empty when the
    // box has none.
    std::string chosenLocalAddress() const;

    void LanChange(int item);

    void Button1Click();
    void Button3Click();
    void searchMethodChanged();
    void ComboBox1Exit();
    void ProjChange(const QString& text);
    // The plan the search controls describe; nothing when the relay address is refused (a box said why).
    std::optional<SearchPlan> planSearch(const std::string& filter);
    void searchPassStarted(int pass);
    void searchFinished(SearchResult& result, const SearchPlan& plan);
    void showSearchResult(const std::string& filter);
    // The UPnP rows of the search, after its own rows (UpnpListThread's part on the window thread).
    void upnpListingStarted();
    void listUpnpDevices(UpnpListing& listing, std::vector<UpnpDeviceDescription>& kept,
                         const std::string& filter);

    void appendLogLine(std::string_view line);

    // PopupMenu1 and the commands that need no dialog of their own.
    void PopupMenu1Popup();
    void Info1Click();
    // Writes the listed rows as zeltra-cli's search does: CSV, or JSON for a ".json" file.
    void ExportList1Click();
    // Writes the listed devices, with the adapters and relay searched, as a site file under a name the
    // user gives.
    void SaveSite1Click();
    // Compares the listed devices with a site file: the Change column and the grey rows of the devices
    // not heard now. A file refused leaves the grid as it was.
    void CompareSite1Click();
    // The report for the customer: the list as a site, with what changed since the compared site file.
    void Handover1Click();
    void Browser1Click();

    // The upgrade dialog in its two modes: the devices of SelectionList, or the command row's.
    void SoftwareUpgrade1Click();
    void ConfigFileUpload1Click();
    void openUpgradeDialog(UpgradeMode mode);
    // The Firmware column of the rows that show the device, in place.
    void showFirmware(const std::string& ip, const std::string& mac, const std::string& version);

    // Where the network setup commands go: the local address, and the relay device while "IP Relay" is
    // chosen.
    SetNetworkRoute networkRoute() const;
    // The records devices answered a network setup with join the list; the count line follows.
    void listReplyRecords(const std::vector<AskedDevice>& asked, const std::vector<std::string>& records);
    void showDeviceCount();
    // Export list, Save site, Compare with site and Handover report: usable once devices are listed.
    void setListButtonsEnabled(bool enabled);
    // The listed devices as a site of this name, with the adapters and relay the last search asked.
    Site listedSite(const QString& name) const;
    // The comparison's marks written again for the grid as it is now (none without a site file).
    void showComparison();
    // The result line: the count, and the addresses the last broadcast search asked from.
    void showResultLine(const std::string& countText);
    // Every device row's warning, from the whole list: a change to one device can end another's conflict.
    void markWarnedRows();

    std::unique_ptr<Ui::TMainForm> m_ui;
    QMenu* m_popupMenu = nullptr; // PopupMenu1, owned by the window
    WhyLink* m_whyLink = nullptr; // beside the result line, owned by the window
    DeviceList m_devices;
    // The usable adapters' addresses, sorted as the local-address box lists them.
    std::vector<std::string> m_localAddresses;
    std::string m_rememberedAdapter; // the settings file's local-address entry, empty when none
    // The adapters the last broadcast search asked from, with their masks, and what its result line adds.
    std::vector<SearchedAdapter> m_searchedFrom;
    // The relay the last search asked, as typed; none for a broadcast search.
    std::vector<std::string> m_searchedRelays;
    // The site file the list was last compared with (until the next search), and the last site name used.
    ComparedSite m_comparedSite;
    QString m_siteName;
    logic::SearchNotes m_searchNotes;
    bool m_searching = false;
    // The running search has a UPnP search beside it, listed when it ends.
    bool m_upnpThisSearch = false;
    int m_searchDeviceRows = 0;                            // rows the search itself found
    std::vector<UpnpDeviceDescription> m_upnpDescriptions; // of the last UPnP search, for the detail command
    UpnpFinder m_upnpFinder;

    // The credentials the sign-in dialog remembers; saved only while m_rememberMe is set.
    std::string m_rememberedId;
    std::string m_rememberedPw;
    bool m_rememberMe = false;
    // The upgrade dialog's "Check the version after the reboot".
    bool m_verifyUpgrade = true;
    WindowLanguage m_language{*this, *m_ui};
    WindowSettings m_settings{
        *this,
        *m_ui,
        {{m_rememberedId, m_rememberedPw, m_rememberMe}, m_verifyUpgrade, m_rememberedAdapter},
        [this](int item) { LanChange(item); }};

    // Declared last: the search and command threads are joined before the dispatcher and the state
    // above go.
    WindowDispatcher m_dispatcher;
    SearchRunner m_searchRunner{m_dispatcher};
    DeviceCommands m_deviceCommands{*this,        *m_ui,
                                    m_devices,    {m_rememberedId, m_rememberedPw, m_rememberMe},
                                    m_dispatcher, [this] { showComparison(); }};
    CPortForwardEngine m_upnpEngine;
    UpnpListRunner m_upnpListRunner{m_dispatcher, m_upnpEngine};
};

} // namespace zeltra::gui
