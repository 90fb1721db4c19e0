#pragma once

// The window's device commands: "Get FW Ver." (Button2) asks every row, Restart Device and Factory
// Default act on the rows of SelectionList, and SaveReportBtn writes the report of the last run that
// ended. The confirmation and the sign-in are on the window thread, the run off it (DeviceCommandRuns);
// each result goes to the Firmware column of the rows that still show its device. Each run keeps its own
// account, so overlapping runs never share credentials.

#include "app/device_command_runs.h"
#include "app/remembered_account.h"
#include "common/window_dispatcher.h"
#include "devicecmd/device_command_run.h"
#include "discovery/device_list.h"
#include "i18n/message_entries.h"
#include "logic/command_menu_rules.h"
#include "report/run_report.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace Ui {
class TMainForm;
}

namespace zeltra::gui {

// A selected row and its device, as a confirmation names it.
struct DeviceRow {
    int row = 0;
    std::string model;
    std::string ip;
};

// A paragraph of a confirmation: the title, then the devices' model and address, a line each (at most
// ten, then "..."); empty when there are none.
QString DevicesText(MessageEntry title, const std::vector<DeviceRow>& devices);

class DeviceCommands final {
public:
    // ui: the window's controls (built before the first command); devices: the list its grid shows;
    // runEnded: called on the window thread when a run has written its last result into the grid.
    DeviceCommands(QWidget& window, Ui::TMainForm& ui, const DeviceList& devices, RememberedAccount account,
                   WindowDispatcher& dispatcher, std::function<void()> runEnded);

    void Button2Click();
    void FactoryDefault1Click();
    void RestartDevice1Click();
    void SaveReportBtnClick();

    // The "Get FW Ver." run is under way: Button2 keeps its "Getting Ver..." caption.
    bool versionQueryRunning() const { return m_versionQueryRunning; }

private:
    struct OperationAccount {
        std::string user;
        std::string password;
    };
    using KindForProject = std::function<CommandKind(std::string_view project)>;
    struct SelectionSplit {
        std::vector<DeviceRow> taking; // SelectionList order
        // Rows whose device's class does not take the command (the menu would not show it for that
        // row): the command is not sent there, and the user is told.
        std::vector<DeviceRow> skipped;
    };
    // The report a run starts with: its operation's name, and the records it has before any device
    // answers (the skipped devices).
    struct CommandReport {
        std::string operation;
        std::vector<ReportRecord> records;
    };

    // The rows of SelectionList that have a device, split by whether it takes the command.
    SelectionSplit splitSelection(logic::ClassCommand command) const;
    // The warning reads warningOne for one device, warningSeveral for more.
    void
    selectionCommandClick(logic::ClassCommand command, MessageEntry warningOne, MessageEntry warningSeveral,
                          void (DeviceCommands::*driver)(const OperationAccount&, const SelectionSplit&));
    // Asks for the account of a command sent to the devices: the dialog names one by its model and
    // address, more by their count. Nothing is kept when the user cancels.
    std::optional<OperationAccount> signIn(const std::vector<DeviceRow>& devices);
    void VersionQueryDriver(const OperationAccount& account);
    void FactoryDefaultDriver(const OperationAccount& account, const SelectionSplit& rows);
    void RestartDriver(const OperationAccount& account, const SelectionSplit& rows);
    void runOnRows(const OperationAccount& account, const SelectionSplit& selection, const char* operation,
                   const KindForProject& kindFor);
    void startCommandRun(std::vector<CommandTarget> targets, const OperationAccount& account,
                         CommandReport report, DeviceCommandRuns::OutcomeHandler onOutcome,
                         DeviceCommandRuns::FinishedHandler onFinished);
    void commandRunEnded();
    // The buttons a device command run holds back while it goes on: search, Get FW Ver. and the delay.
    void setRunButtonsEnabled(bool enabled);
    bool rowShowsDevice(int row, const WorkerOutcome& outcome) const;

    QWidget& m_window;
    Ui::TMainForm& m_ui;
    const DeviceList& m_devices;
    RememberedAccount m_account;
    bool m_versionQueryRunning = false;
    std::vector<ReportRecord> m_lastReport;
    std::function<void()> m_runEnded;
    // Last: the runs are joined before the state above goes.
    DeviceCommandRuns m_runs;
};

} // namespace zeltra::gui
