/*
 * Turns the window's command clicks into device command runs. Each command reads its targets from
 * the grid, shows its confirmation and asks for an account on the window thread, then hands
 * targets and credentials to DeviceCommandRuns through startCommandRun. Each outcome is added to
 * the run's report and written to the Firmware column of the rows still showing its device. Each
 * run's end makes its report the one to save, and the last run to end gives the buttons and the
 * grid back.
 */
#include "app/device_commands.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "common/save_report.h"
#include "devicecmd/command_result_text.h"
#include "dialogs/sign_in_form.h"
#include "discovery/grid_sort.h"
#include "ui_main_form.h"
#include "util/debug_log.h"
#include "util/display_text.h"
#include "util/fixed_text.h"

#include <chrono>
#include <map>
#include <memory>
#include <utility>

namespace zeltra::gui {

namespace {

// With twelve devices DevicesText writes the title, ten model and address lines, then one line of
// "...".
constexpr std::size_t kNamedDevices = 10;

QString Item(ItemStringEntry entry) {
    return ToQString(Text(entry));
}

} // namespace

QString DevicesText(MessageEntry title, const std::vector<DeviceRow>& devices) {
    if (devices.empty())
        return {};
    QString text = ToQString(Text(title));
    for (std::size_t i = 0; i < devices.size() && i < kNamedDevices; ++i)
        text += QStringLiteral("\n%1  %2").arg(DeviceText(devices[i].model), DeviceText(devices[i].ip));
    if (devices.size() > kNamedDevices)
        text += QStringLiteral("\n...");
    return text;
}

DeviceCommands::DeviceCommands(QWidget& window, Ui::TMainForm& ui, const DeviceList& devices,
                               RememberedAccount account, WindowDispatcher& dispatcher,
                               std::function<void()> runEnded)
    : m_window(window), m_ui(ui), m_devices(devices), m_account(account), m_runEnded(std::move(runEnded)),
      m_runs(dispatcher, &window) {}

// The form is prefilled from m_account; once it is accepted, its user, password and remember-me
// choice replace m_account whatever that choice is, so the next form shows them.
std::optional<DeviceCommands::OperationAccount>
DeviceCommands::signIn(const std::vector<DeviceRow>& devices) {
    TSignInForm form(&m_window);
    // With no devices, as when every row is grey for Get FW Ver., the form gets a count of zero.
    if (devices.size() == 1)
        form.setDevice(devices.front().model, devices.front().ip);
    else
        form.setDeviceCount(devices.size());
    form.prefillAccount(m_account.rememberMe, m_account.id, m_account.pw);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    m_account.rememberMe = form.rememberMe();
    m_account.id = form.user();
    m_account.pw = form.password();
    return OperationAccount{m_account.id, m_account.pw};
}

// The button is disabled before the sign-in form opens. On cancel its caption and state come back
// below; after sign-in it stays disabled until the run's end re-enables the buttons, and its
// caption comes back in the query's own end handler.
void DeviceCommands::Button2Click() {
    QPushButton& getFirmwareVersion = *m_ui.Button2;
    getFirmwareVersion.setEnabled(false);
    // The version is asked of every row but those of devices this search did not hear.
    const DeviceGrid& grid = *m_ui.StringGrid1;
    std::vector<DeviceRow> rows;
    for (int row = 1; row < grid.gridRowCount(); ++row)
        if (!grid.rowMissing(row))
            rows.push_back({row, grid.cellText(row, kColModel), grid.cellText(row, kColIp)});
    if (const std::optional<OperationAccount> account = signIn(rows)) {
        VersionQueryDriver(*account);
        return;
    }
    getFirmwareVersion.setText(Item(ItemStringEntry::GetFirmwareVersion));
    getFirmwareVersion.setEnabled(true);
}

void DeviceCommands::FactoryDefault1Click() {
    selectionCommandClick(logic::ClassCommand::FactoryDefault, MessageEntry::FactoryDefaultRebootWarningOne,
                          MessageEntry::FactoryDefaultRebootWarning, &DeviceCommands::FactoryDefaultDriver);
}

void DeviceCommands::RestartDevice1Click() {
    selectionCommandClick(logic::ClassCommand::RestartDevice, MessageEntry::RestartRebootWarningOne,
                          MessageEntry::RestartRebootWarning, &DeviceCommands::RestartDriver);
}

DeviceCommands::SelectionSplit DeviceCommands::splitSelection(logic::ClassCommand command) const {
    const DeviceGrid& grid = *m_ui.StringGrid1;
    SelectionSplit split;
    for (const logic::tRowSelected& entry : grid.selection().selectionList()) {
        // The names come from the device record, not from the grid cells, while RowTakesCommand
        // also reads the row's MAC cell.
        const tComUnitInfo* device = grid.deviceForRow(m_devices, entry.row);
        if (device == nullptr)
            continue; // no record: nothing to send it, nothing to skip
        DeviceRow named{entry.row, std::string(FieldText(device->model)), std::string(FieldText(device->ip))};
        if (logic::RowTakesCommand(device, grid.cellText(entry.row, kColMac), command))
            split.taking.push_back(std::move(named));
        else
            split.skipped.push_back(std::move(named));
    }
    return split;
}

void DeviceCommands::selectionCommandClick(logic::ClassCommand command, MessageEntry warningOne,
                                           MessageEntry warningSeveral,
                                           void (DeviceCommands::*driver)(const OperationAccount&,
                                                                          const SelectionSplit&)) {
    const SelectionSplit split = splitSelection(command);
    // No box at all when no selected row has a device.
    if (split.taking.empty() && split.skipped.empty()) {
        DebugLog("No selected row has a device: nothing to send\n");
        return;
    }
    const QString skipped = DevicesText(MessageEntry::DevicesSkipped, split.skipped);
    // Only skipped devices: the box says so, and nothing is sent.
    const bool nothingToRun = split.taking.empty() && !split.skipped.empty();
    QString text = skipped;
    if (!nothingToRun) {
        // The confirmation names the devices the command goes to: they are the rows shown selected.
        text = ToQString(CountText(split.taking.size(), warningOne, warningSeveral)) +
               QStringLiteral("\n\n") + DevicesText(MessageEntry::CommandGoesTo, split.taking);
        if (!skipped.isEmpty())
            text += QStringLiteral("\n\n") + skipped;
    }
    // Its answer is not read: the command is abandoned only by cancelling the sign-in, and then no
    // skipped row is marked.
    ShowMessageBox({&m_window, text, Item(ItemStringEntry::Warning), QMessageBox::Warning, QMessageBox::Ok});
    const auto markSkipped = [this, &split] {
        for (const DeviceRow& device : split.skipped)
            m_ui.StringGrid1->setCell(device.row, kColFirmware, Text(ItemStringEntry::SkippedNotForDevice));
    };
    if (nothingToRun) {
        markSkipped();
        return;
    }
    if (const std::optional<OperationAccount> account = signIn(split.taking)) {
        // Skipped rows are marked in the Firmware column only once an account is given, just
        // before the driver starts the run.
        markSkipped();
        (this->*driver)(*account, split);
    }
}

void DeviceCommands::VersionQueryDriver(const OperationAccount& account) {
    QPushButton* getFirmwareVersion = m_ui.Button2;
    getFirmwareVersion->setText(Item(ItemStringEntry::GettingVersion));
    // Stays true until the run's end handler below, so versionQueryRunning covers the whole run.
    m_versionQueryRunning = true;
    // Every row that may hold a device, whatever is selected; the rows are read here, before the run,
    // never by its threads.
    const DeviceGrid& grid = *m_ui.StringGrid1;
    std::vector<CommandTarget> targets;
    for (int row = 1; row < grid.gridRowCount(); ++row) {
        if (grid.rowMissing(row))
            continue;
        targets.push_back({row, grid.cellText(row, kColIp), grid.cellText(row, kColPort),
                           grid.cellText(row, kColMac), CommandKind::FirmwareVersion});
    }
    startCommandRun(
        std::move(targets), account, {"fw-version", {}},
        [this](const WorkerOutcome& outcome) {
            // The outcome's own row is written only if it still exists and still shows the
            // worker's IP and MAC; the text is folded to one line, where restart and factory
            // default write it whole.
            if (rowShowsDevice(outcome.row, outcome))
                m_ui.StringGrid1->setCell(outcome.row, kColFirmware, OneLine(ShownResultText(outcome.text)));
        },
        [this, getFirmwareVersion] {
            m_versionQueryRunning = false;
            getFirmwareVersion->setText(Item(ItemStringEntry::GetFirmwareVersion));
        });
}

void DeviceCommands::FactoryDefaultDriver(const OperationAccount& account, const SelectionSplit& rows) {
    // Every project gets the factory-default kind, while a restart's kind comes from
    // RestartKindFor and the row's project cell.
    runOnRows(account, rows, "factory-default", [](std::string_view) { return CommandKind::FactoryDefault; });
}

void DeviceCommands::RestartDriver(const OperationAccount& account, const SelectionSplit& rows) {
    runOnRows(account, rows, "restart", RestartKindFor);
}

void DeviceCommands::runOnRows(const OperationAccount& account, const SelectionSplit& selection,
                               const char* operation, const KindForProject& kindFor) {
    const DeviceGrid& grid = *m_ui.StringGrid1;
    // The skipped devices are in the report too, with what the grid says of them.
    CommandReport report{operation, {}};
    // Skipped records are stamped now, with the grid's MAC and the skipped text, so they lead the
    // report ahead of any device's answer.
    for (const DeviceRow& device : selection.skipped)
        report.records.push_back(ReportRecord{ReportTime(std::chrono::system_clock::now()), operation,
                                              device.ip, grid.cellText(device.row, kColMac),
                                              Text(ItemStringEntry::SkippedNotForDevice), std::nullopt});
    // Each result goes to every one of the rows showing the worker's IP and MAC.
    std::multimap<std::pair<std::string, std::string>, int> resultRows;
    std::vector<CommandTarget> targets;
    for (const DeviceRow& taking : selection.taking) {
        const int row = taking.row;
        std::string ip = grid.cellText(row, kColIp);
        std::string mac = grid.cellText(row, kColMac);
        targets.push_back(
            {row, ip, grid.cellText(row, kColPort), mac, kindFor(grid.cellText(row, kColProject))});
        resultRows.emplace(std::pair(std::move(ip), std::move(mac)), row);
    }
    startCommandRun(
        std::move(targets), account, std::move(report),
        [this, resultRows = std::move(resultRows)](const WorkerOutcome& outcome) {
            // The outcome's row is not used here: every row sent the command with that IP and MAC
            // is a candidate, and each is checked again against the grid as it is now.
            const auto [first, last] = resultRows.equal_range(std::pair(outcome.ip, outcome.mac));
            for (auto entry = first; entry != last; ++entry) {
                if (rowShowsDevice(entry->second, outcome))
                    m_ui.StringGrid1->setCell(entry->second, kColFirmware, ShownResultText(outcome.text));
            }
        },
        [] {});
}

void DeviceCommands::startCommandRun(std::vector<CommandTarget> targets, const OperationAccount& account,
                                     CommandReport report, DeviceCommandRuns::OutcomeHandler onOutcome,
                                     DeviceCommandRuns::FinishedHandler onFinished) {
    // Runs may overlap (the menu stays usable); the buttons come back when the last one ends.
    setRunButtonsEnabled(false);
    // Set on every start and cleared only in commandRunEnded, once no run is left.
    m_ui.StringGrid1->setDeviceOperationRunning(true);
    // Each run gathers its own records; the last run to end is the one "Save report..." writes.
    auto gathered = std::make_shared<CommandReport>(std::move(report));
    m_runs.start(
        std::move(targets), account.user, account.password,
        [gathered, onOutcome = std::move(onOutcome)](const WorkerOutcome& outcome) {
            // A UPnP row's MAC cell holds its mark, not a MAC.
            gathered->records.push_back({ReportTime(std::chrono::system_clock::now()), gathered->operation,
                                         outcome.ip,
                                         logic::HasUpnpMark(outcome.mac) ? std::string() : outcome.mac,
                                         OneLine(outcome.text), std::nullopt});
            // The record is kept before the caller's handler writes the grid.
            onOutcome(outcome);
        },
        [this, gathered, onFinished = std::move(onFinished)] {
            // The end runs in this order: the report becomes the one to save, Save report is
            // enabled, the caller's end step, runEnded, then the buttons. DeviceCommandRuns erases
            // the run before calling this, so commandRunEnded sees only the runs still going.
            m_lastReport = std::move(gathered->records);
            m_ui.SaveReportBtn->setEnabled(true);
            onFinished();
            m_runEnded();
            commandRunEnded();
        });
}

void DeviceCommands::SaveReportBtnClick() {
    // Before any run has ended m_lastReport is empty.
    SaveReport(&m_window, m_lastReport);
}

void DeviceCommands::commandRunEnded() {
    if (m_runs.running())
        return;
    m_ui.StringGrid1->setDeviceOperationRunning(false);
    setRunButtonsEnabled(true);
}

void DeviceCommands::setRunButtonsEnabled(bool enabled) {
    QPushButton& search = *m_ui.Button1;
    QPushButton& getFirmwareVersion = *m_ui.Button2;
    QPushButton& delay = *m_ui.Button3;
    search.setEnabled(enabled);
    getFirmwareVersion.setEnabled(enabled);
    delay.setEnabled(enabled);
}

bool DeviceCommands::rowShowsDevice(int row, const WorkerOutcome& outcome) const {
    const DeviceGrid& grid = *m_ui.StringGrid1;
    // The bounds are checked before any cell is read, and row 0 (the titles) never counts; IP and
    // MAC must both equal the cell texts exactly.
    return row >= 1 && row < grid.gridRowCount() && grid.cellText(row, kColIp) == outcome.ip &&
           grid.cellText(row, kColMac) == outcome.mac;
}

} // namespace zeltra::gui
