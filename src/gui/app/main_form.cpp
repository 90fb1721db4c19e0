#include "app/main_form.h"

#include "app/application_icon.h"
#include "app/list_export.h"
#include "app/listed_devices.h"
#include "app/network_setup_command.h"
#include "app/site_files.h"
#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "dialogs/info_form.h"
#include "dialogs/software_upgrade_form.h"
#include "dialogs/upnp_detail_form.h"
#include "discovery/grid_sort.h"
#include "discovery/project_filter.h"
#include "i18n/message_entries.h"
#include "i18n/placeholder_text.h"
#include "listing/device_warnings.h"
#include "listing/list_export.h"
#include "logic/command_menu_rules.h"
#include "logic/language_switch.h"
#include "logic/local_adapter_choice.h"
#include "logic/proj_change.h"
#include "logic/row_warning_text.h"
#include "net/adapters.h"
#include "net/ipv4.h"
#include "net/socket.h"
#include "report/run_report.h"
#include "ui_main_form.h"
#include "upnp/upnp_finder.h"
#include "util/debug_log.h"
#include "util/display_text.h"
#include "util/fixed_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QSysInfo>
#include <QUrl>
#include <chrono>
#include <memory>
#include <sstream>
#include <utility>

namespace zeltra::gui {

namespace {

constexpr const char* kVersion = ZELTRA_VERSION;
constexpr const char* kSettingsFileName = "setting.xml";
// The log is for diagnosis; a long session must not grow it without bound.
constexpr int kLogLines = 5000;

QString Item(ItemStringEntry entry) {
    return ToQString(Text(entry));
}

// The protocol box's items carry their way, so a caption a language gives them never changes it.
void TagProtocolItems(QComboBox& box) {
    box.setItemData(box.findText(QStringLiteral("TCP")), static_cast<int>(SearchWay::TcpRelay));
    box.setItemData(box.findText(QStringLiteral("UDP")), static_cast<int>(SearchWay::UdpRelay));
    box.setItemData(box.findText(QStringLiteral("HttpCmd")), static_cast<int>(SearchWay::RelayPage));
}

// The way the protocol box names: that of the item showing its text; for a typed text no item shows,
// "TCP" and "HttpCmd" (exactly) their ways and any other text the UDP relay.
SearchWay ProtocolBoxWay(const QComboBox& box) {
    const QString text = box.currentText();
    int item = box.currentIndex();
    if (item < 0 || box.itemText(item) != text)
        item = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (const QVariant way = box.itemData(item); way.isValid())
        return static_cast<SearchWay>(way.toInt());
    if (text == QLatin1String("TCP"))
        return SearchWay::TcpRelay;
    if (text == QLatin1String("HttpCmd"))
        return SearchWay::RelayPage;
    return SearchWay::UdpRelay;
}

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TMainForm>()),
      m_upnpFinder(
          [](const std::vector<Ipv4Address>& localAddresses) { return FindUpnpDevices(localAddresses); }) {
    m_ui->setupUi(this);
    // Every dialog takes the application's icon; the window carries it itself too.
    QApplication::setWindowIcon(ApplicationIcon());
    setWindowIcon(QApplication::windowIcon());
    TagProtocolItems(*m_ui->ComboBox2);
    m_ui->Memo1->setMaximumBlockCount(kLogLines);
    m_whyLink = new WhyLink(this);
    m_ui->ResultLayout->insertWidget(m_ui->ResultLayout->indexOf(m_ui->Label1) + 1, m_whyLink);
    // Lines from other threads are queued, so Memo1 is only ever touched on the window thread.
    SetDebugLogSink([this](std::string_view line) {
        if (m_dispatcher.onWindowThread())
            appendLogLine(line);
        else
            m_dispatcher.post([this, text = std::string(line)] { appendLogLine(text); });
    });
    buildPopupMenu();
    m_language.start();
    connectHandlers();
    FormCreate();
}

TMainForm::~TMainForm() {
    SetDebugLogSink(nullptr);
}

void TMainForm::buildPopupMenu() {
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    for (QAction* item : {m_ui->Info1, m_ui->Browser1, m_ui->NetworkSetup1, m_ui->SoftwareUpgrade1,
                          m_ui->ConfigFileUpload1, m_ui->RestartDevice1, m_ui->FactoryDefault1})
        m_popupMenu->addAction(item);
}

void TMainForm::connectHandlers() {
    connect(m_ui->Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(m_ui->Button3, &QPushButton::clicked, this, &TMainForm::Button3Click);
    connect(m_ui->RadioButton2, &QRadioButton::toggled, this, &TMainForm::searchMethodChanged);
    connect(m_ui->ComboBox4, &QComboBox::currentIndexChanged, this, &TMainForm::LanChange);
    connect(m_ui->Proj, &QComboBox::currentTextChanged, this, &TMainForm::ProjChange);
    m_ui->ComboBox1->installEventFilter(this);
    connect(m_ui->StringGrid1, &DeviceGrid::popupMenuRequested, m_popupMenu,
            [this](const QPoint& globalPos) { m_popupMenu->popup(globalPos); });
    connect(m_popupMenu, &QMenu::aboutToShow, this, &TMainForm::PopupMenu1Popup);
    connect(m_ui->Info1, &QAction::triggered, this, &TMainForm::Info1Click);
    connect(m_ui->Browser1, &QAction::triggered, this, &TMainForm::Browser1Click);
    connect(m_ui->StringGrid1, &DeviceGrid::browseRequested, this, &TMainForm::Browser1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, [this] { m_deviceCommands.Button2Click(); });
    connect(m_ui->SaveReportBtn, &QPushButton::clicked, this,
            [this] { m_deviceCommands.SaveReportBtnClick(); });
    connect(m_ui->ExportList1, &QPushButton::clicked, this, &TMainForm::ExportList1Click);
    connect(m_ui->SaveSite1, &QPushButton::clicked, this, &TMainForm::SaveSite1Click);
    connect(m_ui->CompareSite1, &QPushButton::clicked, this, &TMainForm::CompareSite1Click);
    connect(m_ui->Handover1, &QPushButton::clicked, this, &TMainForm::Handover1Click);
    connect(m_ui->RestartDevice1, &QAction::triggered, this,
            [this] { m_deviceCommands.RestartDevice1Click(); });
    connect(m_ui->FactoryDefault1, &QAction::triggered, this,
            [this] { m_deviceCommands.FactoryDefault1Click(); });
    connect(m_ui->SoftwareUpgrade1, &QAction::triggered, this, &TMainForm::SoftwareUpgrade1Click);
    connect(m_ui->ConfigFileUpload1, &QAction::triggered, this, &TMainForm::ConfigFileUpload1Click);
    connect(m_ui->NetworkSetup1, &QAction::triggered, this, [this] {
        NetworkSetup1Click(
            this, *m_ui->StringGrid1,
            {m_devices, networkRoute(), m_rememberMe, m_rememberedId, m_rememberedPw},
            [this](const std::vector<AskedDevice>& asked, const std::vector<std::string>& records) {
                listReplyRecords(asked, records);
            });
    });
}

void TMainForm::FormCreate() {
    if (StartSockets() != 0) {
        ShowMessageBox({this, QStringLiteral("WSAStartup"), Item(ItemStringEntry::Error),
                        QMessageBox::Critical, QMessageBox::Ok});
    }
    m_ui->StringGrid1->setRow(0, GridColumnTitles());
    searchMethodChanged();
    setWindowTitle(ToQString(logic::MainFormCaption(kVersion)));
    FitWindowSize(*this, std::nullopt);
    logColumns();
    m_settings.InitCfg(kSettingsFileName, localAddressSetting());
    DebugLog("WinVersion[%s]\n", ToBytes(QSysInfo::prettyProductName()).c_str());
    listLocalAddresses(m_rememberedAdapter);
}

void TMainForm::logColumns() {
    const DeviceGrid& grid = *m_ui->StringGrid1;
    int total = 0;
    for (int col = 0; col < kGridColumns; ++col) {
        total += grid.columnWidth(col);
        DebugLog("Col[%d] - (%d, %d)\n", col, grid.columnWidth(col), total);
    }
    for (int col = 0; col < kGridColumns; ++col) {
        const int width = grid.columnWidth(col);
        DebugLog("Col[%d] - (%d, %d, %f)\n", col, width, total,
                 total > 0 ? static_cast<double>(width) / total : 0.0);
    }
}

void TMainForm::listLocalAddresses(std::string_view keep) {
    AdapterAddressTable table;
    GetAdapterAddresses(table);
    DebugLog("AddrCount(%d)\n", table.count);
    m_localAddresses = SortedAdapterAddresses(table);
    QComboBox& box = *m_ui->ComboBox3;
    box.clear();
    // The entry stands for every adapter by its data, so a language may call it what it likes.
    if (!m_localAddresses.empty())
        box.addItem(Item(ItemStringEntry::AllAdapters), true);
    for (const std::string& address : m_localAddresses)
        box.addItem(ToQString(address));
    box.setCurrentIndex(logic::ChosenLocalAdapterItem(m_localAddresses, keep));
    box.setVisible(true);
}

std::string TMainForm::localAddressSetting() const {
    return allAdaptersChosen() ? logic::kAllAdaptersSetting : ToBytes(m_ui->ComboBox3->currentText());
}

bool TMainForm::allAdaptersChosen() const {
    return m_ui->ComboBox3->currentData().toBool();
}

std::string TMainForm::chosenLocalAddress() const {
    // A way that asks from one adapter only takes the first of them all.
    if (allAdaptersChosen())
        return m_localAddresses.front();
    return ToBytes(m_ui->ComboBox3->currentText());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Opening the box's own list takes the focus too; that is no leaving.
    if (watched == m_ui->ComboBox1 && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        ComboBox1Exit();
    return QWidget::eventFilter(watched, event);
}

void TMainForm::ComboBox1Exit() {
    // A typed relay address joins the list once, so it can be picked again during the run. The list
    // stays sorted behind its first item, "<Customized>", whatever the language calls that. The text
    // "0" names no relay and is not kept.
    QComboBox& relay = *m_ui->ComboBox1;
    const QString text = relay.currentText();
    if (text.trimmed().isEmpty() || text == QLatin1String("0") ||
        relay.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    int at = 1;
    while (at < relay.count() && QString::compare(relay.itemText(at), text, Qt::CaseInsensitive) < 0)
        ++at;
    const QSignalBlocker blocker(&relay);
    relay.insertItem(at, text);
    relay.setCurrentIndex(at);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A UPnP search, or its listing, still to come would write into a window that is gone.
    if (m_upnpEngine.pending()) {
        ShowMessageBox({this, ToQString(Text(MessageEntry::SearchingUpnpWait)),
                        Item(ItemStringEntry::Warning), QMessageBox::Warning, QMessageBox::Ok});
        event->ignore();
        m_settings.SetCfg(localAddressSetting());
        return;
    }
    m_settings.SetCfg(localAddressSetting());
    QWidget::closeEvent(event);
}

void TMainForm::LanChange(int item) {
    const std::string deviceCount = m_language.switchTo(item);
    QLabel& resultLine = *m_ui->Label1;
    QPushButton& search = *m_ui->Button1;
    QPushButton& getFirmwareVersion = *m_ui->Button2;
    if (m_searching) { // the grid of a running search has no count to show yet
        resultLine.clear();
        search.setText(Item(ItemStringEntry::Searching));
    } else {
        showComparison();
        showResultLine(deviceCount);
        markWarnedRows();
    }
    if (m_deviceCommands.versionQueryRunning())
        getFirmwareVersion.setText(Item(ItemStringEntry::GettingVersion));
}

void TMainForm::Button3Click() {
    QPushButton& delay = *m_ui->Button3;
    const QString caption = delay.text();
    if (caption == Item(ItemStringEntry::Middle))
        delay.setText(Item(ItemStringEntry::Long));
    else if (caption == Item(ItemStringEntry::Long))
        delay.setText(Item(ItemStringEntry::Short));
    else if (caption == Item(ItemStringEntry::Short))
        delay.setText(Item(ItemStringEntry::Middle));
}

void TMainForm::searchMethodChanged() {
    const bool viaRelay = m_ui->RadioButton2->isChecked();
    QComboBox& relay = *m_ui->ComboBox1;
    QComboBox& protocol = *m_ui->ComboBox2;
    QComboBox& localAddress = *m_ui->ComboBox3;
    relay.setEnabled(viaRelay);
    protocol.setEnabled(viaRelay);
    localAddress.setEnabled(!viaRelay);
}

void TMainForm::ProjChange(const QString& text) {
    QCheckBox& upnpSearch = *m_ui->CheckBox1;
    upnpSearch.setVisible(logic::UpnpSearchBoxVisible(ToBytes(text)));
}

void TMainForm::Button1Click() {
    // Adapters come and go (Wi-Fi dropped, a new DHCP lease): the list read at start may name addresses
    // that are gone. A chosen address that is gone leaves the box's usual choice.
    listLocalAddresses(localAddressSetting());
    const std::optional<SearchPlan> plan = planSearch(ToBytes(m_ui->Proj->currentText()));
    if (!plan)
        return;

    // The UPnP search runs beside this one, from the same adapters, and its rows come after this one's.
    m_upnpThisSearch = m_ui->CheckBox1->isChecked() && ProjectFilter(plan->filter).takesUpnpDevices();
    if (m_upnpThisSearch)
        m_upnpEngine.StartSearch(
            [finder = m_upnpFinder, local = PlannedAdapters(*plan).chosen] { return finder(local); });

    m_devices.clear();
    m_searchedFrom.clear();
    m_searchedRelays.clear();
    if (plan->way != SearchWay::Broadcast)
        m_searchedRelays.push_back(ToBytes(m_ui->ComboBox1->currentText()));
    m_searchNotes = {};
    // A new list is compared with nothing until the user asks again: its filter, adapters or even its
    // site may be other than those of the list the file was compared with.
    m_comparedSite.forget();
    m_ui->StringGrid1->setChangeColumnShown(false);
    m_ui->StringGrid1->beginSearch();
    // The previous count beside an emptied grid would tell of devices no longer listed.
    m_ui->Label1->clear();
    m_whyLink->searchStarted();
    m_ui->Button1->setEnabled(false);
    m_ui->Button1->setText(Item(ItemStringEntry::Searching));
    m_ui->Button2->setEnabled(false);
    m_ui->Button3->setEnabled(false);
    setListButtonsEnabled(false);

    m_searching = true;
    m_ui->SearchProgress->setValue(0);
    m_ui->SearchProgress->show();
    m_searchRunner.start(
        *plan, [this](int pass) { searchPassStarted(pass); },
        [this, plan = *plan](SearchResult& result) { searchFinished(result, plan); });
}

std::optional<SearchPlan> TMainForm::planSearch(const std::string& filter) {
    SearchPlan plan;
    plan.filter = filter;
    plan.delay = DelayTimeFromCaption(ToBytes(m_ui->Button3->text()), Text(ItemStringEntry::Short),
                                      Text(ItemStringEntry::Long));
    const bool relay = m_ui->RadioButton2->isChecked();
    plan.way = relay ? ProtocolBoxWay(*m_ui->ComboBox2) : SearchWay::Broadcast;
    // The relay box is typed by hand: only a plain address may name the relay device (with a port for
    // its web page).
    const std::optional<RelayAddress> relayAddress =
        ReadRelayAddress(ToBytes(m_ui->ComboBox1->currentText()), plan.way);
    if (relay && relayAddress)
        plan.relayAddress = *relayAddress;
    if (relay && !relayAddress) {
        const QString text = QStringLiteral("%1 %2 - [%3]")
                                 .arg(Item(ItemStringEntry::Invalid), Item(ItemStringEntry::IpAddress),
                                      m_ui->ComboBox1->currentText());
        ShowMessageBox({this, text, Item(ItemStringEntry::Warning), QMessageBox::Warning, QMessageBox::Ok});
        return std::nullopt;
    }
    // Every way names the adapters: the UPnP search beside it asks from them.
    DebugLog("ComboBox3->ItemIndex(%d)\n", m_ui->ComboBox3->currentIndex());
    // The box lists the addresses as the system wrote them.
    plan.localAddress = Ipv4Address::FromDeviceText(chosenLocalAddress()); // none when no adapter was found
    if (allAdaptersChosen())
        plan.localAddresses = SystemAddresses(m_localAddresses);
    return plan;
}

void TMainForm::searchPassStarted(int pass) {
    m_ui->SearchProgress->setValue(pass + 1);
}

void TMainForm::searchFinished(SearchResult& result, const SearchPlan& plan) {
    m_ui->SearchProgress->hide();
    // The run has logged why a way could not ask the devices; the result line says what was left out.
    m_searchNotes = logic::NotesOf(result, plan);
    if (result.relayListTruncated)
        DebugLog("Relay list cut at %d bytes; the devices behind that are missing\n",
                 result.relayReceivedBytes);
    if (result.storeFull) {
        ShowMessageBox({this, ToQString(Text(MessageEntry::ReceiveBufferFull)),
                        Item(ItemStringEntry::Warning), QMessageBox::Warning, QMessageBox::Ok});
    }
    // The list keeps its records where they are when it moves: the shown ones are still those of m_devices.
    m_devices = std::move(result.devices);
    m_searchedFrom = std::move(result.searchedFrom);
    m_whyLink->searchEnded(std::move(result.hearing));
    for (const tComUnitInfo* record : result.shown)
        m_ui->StringGrid1->appendRow(GridRowFor(*record));
    showSearchResult(plan.filter);
}

void TMainForm::showSearchResult(const std::string& filter) {
    const int devices = m_ui->StringGrid1->finishSearch();
    m_searchDeviceRows = devices;
    markWarnedRows();
    showResultLine(logic::DeviceCountText(m_ui->StringGrid1->gridRowCount(), devices == 0));
    if (m_upnpThisSearch) {
        // The buttons wait for the UPnP rows.
        m_upnpListRunner.start(
            [this] { upnpListingStarted(); },
            [this, filter](UpnpListing& listing, std::vector<UpnpDeviceDescription>& kept) {
                listUpnpDevices(listing, kept, filter);
            });
        return;
    }
    m_whyLink->devicesListed(devices == 0);
    m_searching = false;
    // Without the UPnP box ticked a filter that takes UPnP devices offers "Get FW Ver." only after
    // devices were found; any other filter offers it whatever this search found.
    m_ui->Button1->setEnabled(true);
    m_ui->Button1->setText(Item(ItemStringEntry::ProgramName));
    m_ui->Button2->setEnabled(devices > 0 || !ProjectFilter(filter).takesUpnpDevices());
    setListButtonsEnabled(devices > 0);
    m_ui->Button3->setEnabled(true);
}

void TMainForm::upnpListingStarted() {
    m_ui->Button1->setText(Item(ItemStringEntry::SearchingUpnp));
    m_ui->Button1->setEnabled(false);
    m_ui->Button3->setEnabled(false);
}

void TMainForm::listUpnpDevices(UpnpListing& listing, std::vector<UpnpDeviceDescription>& kept,
                                const std::string& filter) {
    DeviceGrid& grid = *m_ui->StringGrid1;
    m_upnpDescriptions = std::move(kept);
    // With the UPNP filter the UPnP devices are the only rows; with ALL they replace the empty row of a
    // search that found nothing.
    if (!ProjectFilter(filter).namesAllProjects() || m_searchDeviceRows == 0)
        grid.setGridRowCount(1);
    // A device listed already (the same address and "NULL" MAC) keeps its one row.
    for (const tComUnitInfo& record : listing.records)
        ListDeviceRecord(m_devices, grid, record, {}, true);
    const bool none = grid.gridRowCount() < 2;
    if (none)
        grid.setGridRowCount(2);
    markWarnedRows();
    showResultLine(logic::DeviceCountText(grid.gridRowCount(), none));
    m_whyLink->devicesListed(none);
    m_ui->Button2->setEnabled(!none);
    setListButtonsEnabled(!none);
    m_ui->Button1->setEnabled(true);
    m_ui->Button1->setText(Item(ItemStringEntry::ProgramName));
    m_ui->Button3->setEnabled(true);
    m_searching = false;
    m_upnpEngine.closeCompletion();
}

void TMainForm::appendLogLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    m_ui->Memo1->appendPlainText(ToQString(line));
}

void TMainForm::PopupMenu1Popup() {
    const DeviceGrid& grid = *m_ui->StringGrid1;
    const int row = grid.selection().commandRow();
    const std::string mac = grid.cellText(row, kColMac);
    const std::string netmask = grid.cellText(row, kColNetmask);
    const logic::CommandMenuState state = logic::PopupMenu1Popup(
        {grid.deviceForRow(m_devices, row), mac, netmask, grid.selection().selectionList().size()});
    // A grey row is a device of the site file this search did not hear: nothing can be sent to it.
    const bool heard = !grid.rowMissing(row);
    for (QAction* item : m_popupMenu->actions())
        item->setEnabled(heard);
    if (!heard)
        return;

    m_ui->Info1->setEnabled(state.infoEnabled);
    m_ui->Browser1->setEnabled(state.browseEnabled);
    m_ui->NetworkSetup1->setText(ToQString(state.networkSetupCaption));
    // The network setup dialogs read the device list, which a search replaces.
    m_ui->NetworkSetup1->setEnabled(state.networkSetupEnabled && !m_searching);
    m_ui->SoftwareUpgrade1->setVisible(state.softwareUpgradeVisible);
    m_ui->ConfigFileUpload1->setVisible(state.configFileUploadVisible);
    m_ui->RestartDevice1->setVisible(state.restartDeviceVisible);
    m_ui->FactoryDefault1->setVisible(state.factoryDefaultVisible);
    // A search empties the rows and the device list: a command started now would act on nothing.
    m_ui->RestartDevice1->setEnabled(!m_searching);
    m_ui->FactoryDefault1->setEnabled(!m_searching);
    m_ui->SoftwareUpgrade1->setEnabled(!m_searching);
    m_ui->ConfigFileUpload1->setEnabled(!m_searching);
}

void TMainForm::Info1Click() {
    const DeviceGrid& grid = *m_ui->StringGrid1;
    const int row = grid.selection().commandRow();
    if (!logic::CommandRowInGrid(row, grid.gridRowCount()))
        return;
    const tComUnitInfo* device = grid.deviceForRow(m_devices, row);
    if (device == nullptr)
        return;
    if (logic::HasUpnpMark(grid.cellText(row, kColMac))) {
        // Every kept description behind this row, one after the other.
        for (const UpnpDeviceDescription& description : m_upnpDescriptions) {
            if (!DescribesUpnpRow(description, FieldText(device->ip)))
                continue;
            TForm1 detail(this);
            detail.showDescription(description);
            detail.exec();
        }
        return;
    }
    DebugLog("%s\n", grid.cellText(row, kColIp).c_str());
    TFormInfo info(this);
    info.showRecord(*device, m_devices.heardOnText(*device));
    info.exec();
}

void TMainForm::Browser1Click() {
    const DeviceGrid& grid = *m_ui->StringGrid1;
    const int releaseRow = grid.selection().lastReleaseRow();
    DebugLog("DRow:%d, In Browser1Click\r\n", releaseRow);
    const int row = grid.selection().commandRow();
    if (!logic::CommandRowInGrid(row, grid.gridRowCount()))
        return;
    const std::optional<std::string> address =
        logic::BrowseAddress(releaseRow, grid.deviceForRow(m_devices, row));
    if (!address || QDesktopServices::openUrl(QUrl(ToQString(*address))))
        return;
    DebugLog("No browser took %s\n", address->c_str());
    // Without a word, the click would seem lost: the user gets the address to open by hand.
    ShowMessageBox({this,
                    MessageWithDeviceText(FilledText(Text(MessageEntry::NoWebBrowser), {.s = {*address}})),
                    Item(ItemStringEntry::Notice), QMessageBox::Information, QMessageBox::Ok});
}

SetNetworkRoute TMainForm::networkRoute() const {
    SetNetworkRoute route;
    route.localAddress = Ipv4Address::FromDeviceText(chosenLocalAddress()).value_or(Ipv4Address());
    if (m_ui->RadioButton2->isChecked())
        SetRelayText(route, ToBytes(m_ui->ComboBox1->currentText()));
    return route;
}

void TMainForm::listReplyRecords(const std::vector<AskedDevice>& asked,
                                 const std::vector<std::string>& records) {
    DeviceGrid& grid = *m_ui->StringGrid1;
    ListReplyRecords(m_devices, grid, asked, records, ToBytes(m_ui->Proj->currentText()));
    showComparison();
    markWarnedRows();
    showDeviceCount();
}

void TMainForm::showDeviceCount() {
    const DeviceGrid& grid = *m_ui->StringGrid1;
    const int rows = grid.gridRowCount() - grid.missingRowCount();
    showResultLine(logic::DeviceCountText(rows, grid.cellText(rows - 1, kColIp).empty()));
}

void TMainForm::showResultLine(const std::string& countText) {
    m_ui->Label1->setText(ToQString(logic::ResultLineText(countText, m_searchedFrom, m_searchNotes)));
}

void TMainForm::markWarnedRows() {
    DeviceGrid& grid = *m_ui->StringGrid1;
    const ListWarnings warnings(m_devices, m_searchedFrom);
    for (int row = 1; row < grid.gridRowCount(); ++row) {
        const tComUnitInfo* device = grid.deviceForRow(m_devices, row);
        grid.setRowWarning(row, device != nullptr ? ToQString(logic::RowWarningText(
                                                        warnings.of(*device), warnings.adapterOf(*device)))
                                                  : QString());
    }
}

void TMainForm::ExportList1Click() {
    const ListFileTarget target = ListFileTargetFor(ChooseListFile(this));
    const QString& path = target.path;
    if (path.isEmpty())
        return;
    // The rows as the grid shows them, in its order, with their changes and the devices not heard after a
    // comparison.
    const std::vector<ListedRow> rows = m_comparedSite.exportedRows(
        ListedRowsOf(*m_ui->StringGrid1, m_devices, ListWarnings(m_devices, m_searchedFrom)));
    std::ostringstream out;
    if (target.format == ListFileFormat::Json)
        WriteListJson(out, rows);
    else
        WriteListCsv(out, rows);
    if (const QString reason = SaveListFile(target, out.str()); !reason.isEmpty()) {
        DebugLog("Export list: %s not written: %s\n", ToBytes(path).c_str(), ToBytes(reason).c_str());
        ShowFileError(this, path, reason);
        return;
    }
    DebugLog("Export list: %d device(s) written to %s\n", static_cast<int>(rows.size()),
             ToBytes(path).c_str());
}

void TMainForm::setListButtonsEnabled(bool enabled) {
    for (QPushButton* button : {m_ui->ExportList1, m_ui->SaveSite1, m_ui->CompareSite1, m_ui->Handover1})
        button->setEnabled(enabled);
}

Site TMainForm::listedSite(const QString& name) const {
    Site site;
    site.name = ToBytes(name);
    site.saved = ReportTime(std::chrono::system_clock::now());
    for (const SearchedAdapter& adapter : m_searchedFrom)
        site.adapters.push_back(AdapterSubnetText(adapter));
    site.relays = m_searchedRelays;
    site.devices = SiteDevicesOf(
        ListedRowsOf(*m_ui->StringGrid1, m_devices, ListWarnings(m_devices, m_searchedFrom)).rows);
    return site;
}

void TMainForm::showComparison() {
    m_comparedSite.show(*m_ui->StringGrid1, m_devices, ListWarnings(m_devices, m_searchedFrom));
}

void TMainForm::SaveSite1Click() {
    const QString path = ChooseSiteFile(this, FileChoice::Save).path;
    if (path.isEmpty())
        return;
    const std::optional<QString> name =
        AskSiteName(this, m_siteName.isEmpty() ? QFileInfo(path).completeBaseName() : m_siteName);
    if (!name)
        return;
    m_siteName = *name;
    const Site site = listedSite(*name);
    if (const std::string reason = WriteSiteFile(ToBytes(path), site); !reason.empty()) {
        DebugLog("Save site: %s not written: %s\n", ToBytes(path).c_str(), reason.c_str());
        ShowFileError(this, path, ToQString(reason));
        return;
    }
    DebugLog("Save site: %d device(s) written to %s\n", static_cast<int>(site.devices.size()),
             ToBytes(path).c_str());
}

void TMainForm::CompareSite1Click() {
    const QString path = ChooseSiteFile(this, FileChoice::Open).path;
    if (path.isEmpty())
        return;
    SiteRead read = ReadSiteFile(ToBytes(path));
    if (!read.site) {
        DebugLog("Compare with site: %s refused: %s\n", ToBytes(path).c_str(), read.problem.c_str());
        ShowMessageBox({this,
                        QStringLiteral("%1\n%2\n%3")
                            .arg(ToQString(Text(MessageEntry::NotASiteFile)), QDir::toNativeSeparators(path),
                                 MessageWithDeviceText(read.problem)),
                        Item(ItemStringEntry::Warning), QMessageBox::Warning, QMessageBox::Ok});
        return;
    }
    // The next visit's file is saved under the same name unless the user gives another.
    m_siteName = ToQString(read.site->name);
    m_comparedSite.compareWith(std::move(*read.site));
    showComparison();
    markWarnedRows();
    showDeviceCount();
}

void TMainForm::Handover1Click() {
    const QString path = ChooseHandoverFile(this).path;
    if (path.isEmpty())
        return;
    const Site site = listedSite(m_siteName.isEmpty() ? QFileInfo(path).completeBaseName() : m_siteName);
    if (const QString reason = WriteHandoverReport(path, site, m_comparedSite.site()); !reason.isEmpty()) {
        DebugLog("Handover report: %s not written: %s\n", ToBytes(path).c_str(), ToBytes(reason).c_str());
        ShowFileError(this, path, reason);
        return;
    }
    DebugLog("Handover report: %d device(s) written to %s\n", static_cast<int>(site.devices.size()),
             ToBytes(path).c_str());
}

void TMainForm::SoftwareUpgrade1Click() {
    openUpgradeDialog(UpgradeMode::Firmware);
}

void TMainForm::ConfigFileUpload1Click() {
    openUpgradeDialog(UpgradeMode::Config);
}

void TMainForm::openUpgradeDialog(UpgradeMode mode) {
    DeviceGrid& grid = *m_ui->StringGrid1;
    TSoftwareUpgradeForm form(this, {m_rememberedId, m_rememberedPw, m_rememberMe, m_verifyUpgrade,
                                     [&grid] { grid.clearSelectionList(); },
                                     [this](const std::string& ip, const std::string& mac,
                                            const std::string& version) { showFirmware(ip, mac, version); }});
    form.setMode(mode);
    const std::vector<logic::tRowSelected>& selection = grid.selection().selectionList();
    if (selection.size() >= 2) {
        // DeviceList order, then SelectionList order; a device whose class does not take the upload (a
        // recorder, a UPnP row) is skipped and listed as such.
        const logic::ClassCommand command = mode == UpgradeMode::Firmware
                                                ? logic::ClassCommand::SoftwareUpgrade
                                                : logic::ClassCommand::ConfigFileUpload;
        std::vector<UpgradeDevice> devices;
        std::vector<DeviceRow> skipped;
        for (const tComUnitInfo& device : m_devices) {
            for (const logic::tRowSelected& entry : selection) {
                const std::string mac = grid.cellText(entry.row, kColMac);
                if (grid.rowMissing(entry.row) || grid.cellText(entry.row, kColIp) != FieldText(device.ip) ||
                    mac != FieldText(device.mac))
                    continue;
                if (logic::RowTakesCommand(&device, mac, command))
                    devices.push_back(
                        {{std::string(FieldText(device.ip)), std::string(FieldText(device.trigger_port))},
                         mac,
                         std::string(FieldText(device.model))});
                else
                    skipped.push_back(
                        {entry.row, std::string(FieldText(device.model)), std::string(FieldText(device.ip))});
            }
        }
        const std::size_t count = devices.size();
        QString text = DevicesText(MessageEntry::DevicesSkipped, skipped);
        if (count > 0 || text.isEmpty()) {
            const QString upgraded = QStringLiteral("%1 %2").arg(count).arg(ToQString(CountText(
                count, ItemStringEntry::CameraAboutToBeUpgraded, ItemStringEntry::CamerasAboutToBeUpgraded)));
            text = text.isEmpty() ? upgraded : upgraded + QStringLiteral("\n\n") + text;
        }
        // Nothing to run: the box only tells, and nothing follows it.
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        if (count > 0)
            buttons |= QMessageBox::Cancel;
        if (ShowMessageBox({this, text, Item(ItemStringEntry::Warning), QMessageBox::Information, buttons}) !=
                QMessageBox::Ok ||
            count == 0) {
            grid.clearSelectionList();
            return;
        }
        form.setDevices(std::move(devices));
        std::vector<SkippedUpgradeDevice> skippedDevices;
        skippedDevices.reserve(skipped.size());
        for (const DeviceRow& device : skipped)
            skippedDevices.push_back({device.ip, grid.cellText(device.row, kColMac), device.model});
        form.setSkippedDevices(std::move(skippedDevices));
    } else {
        const int row = grid.selection().commandRow();
        const std::string mac = grid.cellText(row, kColMac);
        const tComUnitInfo* device = logic::HasUpnpMark(mac) ? nullptr : grid.deviceForRow(m_devices, row);
        if (device)
            form.setSingleDevice(
                {{std::string(FieldText(device->ip)), std::string(FieldText(device->trigger_port))},
                 mac,
                 std::string(FieldText(device->model))});
        else
            form.setSingleDevice({});
    }
    form.exec();
}

void TMainForm::showFirmware(const std::string& ip, const std::string& mac, const std::string& version) {
    DeviceGrid& grid = *m_ui->StringGrid1;
    for (const int row : grid.rowsShowing(ip, mac))
        grid.setCell(row, kColFirmware, OneLine(version));
    showComparison();
}

} // namespace zeltra::gui
