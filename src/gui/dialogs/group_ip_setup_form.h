#pragma once

// TGroupIpSetupForm, "Batch Network Setup": the selected devices as rows, "Assign" for a static range
// and common gateway, netmask and DNS, the static ("OK") or DHCP run with one set-network command per
// row, and "Send API Cmd" with one HTTP API command per device. The rules are the core's
// (batch_allocation, batch_grid); the runs go on worker threads and every status comes back through
// the dispatcher as soon as it is known. "Save report..." writes what the last run did to each device.

#include "common/window_dispatcher.h"
#include "discovery/device_list.h"
#include "i18n/message_entries.h"
#include "netsetup/batch_allocation.h"
#include "netsetup/set_network_send.h"
#include "report/run_report.h"

#include <QDialog>
#include <QMessageBox>
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QLineEdit;

namespace Ui {
class TGroupIpSetupForm;
}

namespace zeltra::gui {

// What the dialog uses of the main window.
struct GroupIpSetupOwner {
    const DeviceList& devices; // the taken addresses and the conflict test
    SetNetworkRoute route;     // where the set-network commands go
};

class TGroupIpSetupForm final : public QDialog {
    Q_OBJECT

public:
    // Shows the current language (section "GroupIpSetupForm"), reloads the message tables and titles the
    // grid (FormCreate); the taken addresses fill Memo1 (FormShow).
    TGroupIpSetupForm(QWidget* owner, GroupIpSetupOwner link);
    // The dialog cannot be closed while a run goes on; should its owner destroy it anyway, the run stops
    // after its current row and an API job ends its requests. Nothing more is written into the dialog.
    ~TGroupIpSetupForm() override;

    void setRows(std::vector<BatchRow> rows);
    const std::vector<BatchRow>& rows() const { return m_rows; }

    // The radios act when they become checked, never on a click of the one already checked.
    void StaticRadioClick();
    void DHCPRadioClick();
    void Button1Click(); // Assign
    void OKBtnClick();
    void Button2Click();                 // Send API Cmd
    void StringGrid1MouseUp(int column); // a click on a column title

    bool running() const { return m_runner.joinable() || m_apiJob.joinable(); }
    // The device records the devices answered the runs with, for the device list.
    const std::vector<std::string>& replyRecords() const { return m_replyRecords; }

public slots:
    // Escape and the window manager's close: refused while a run goes on.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void showRows();
    void showRow(std::size_t index);
    void setAllocationTitle(ItemStringEntry title);
    void clearAllocations();
    bool signIn();
    void backToStatic();
    // Asks before sending when a row's MAC is also another searched device's.
    bool confirmSharedMacs();
    void startRun(const char* keyword);
    void runFinished(std::vector<std::string> records);
    void apiJobFinished(bool factoryDefault);
    void restoreApiButton();
    void setRunning(bool running);
    void box(const std::string& text, QMessageBox::Icon icon = QMessageBox::Information,
             const QString& caption = QString());

    std::unique_ptr<Ui::TGroupIpSetupForm> m_ui;
    GroupIpSetupOwner m_owner;
    std::vector<BatchRow> m_rows;
    std::vector<std::string> m_TakenList;
    bool m_Applied = false;
    int m_SortColumn = 0;
    bool m_SortDescending = true;
    std::string m_UserId;
    std::string m_Password;
    bool m_KeepSignedIn = false;
    std::vector<std::string> m_replyRecords;
    // The records of the last run, written by "Save report...".
    std::vector<ReportRecord> m_report;
    // What a run disables and gives back when it ends: DHCPRadio, StaticRadio, CancelBtn.
    std::array<bool, 3> m_enabledBeforeRun{};
    // Last: the threads are stopped and joined in the destructor before the dispatcher, which drops
    // whatever they still queued.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    WindowDispatcher m_dispatcher;
    std::thread m_runner;
    std::thread m_apiJob;
};

} // namespace zeltra::gui
