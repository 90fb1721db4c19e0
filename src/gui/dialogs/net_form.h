#pragma once

// TNetForm, "Network Setup": the address mode, address, gateway, netmask and DNS of one device, sent as
// one set-network command. The checks and the command record are the core's (net_form_apply); the send
// and its reply window run on a worker while the dialog's buttons stay disabled, and the report comes
// back through the dispatcher.

#include "common/window_dispatcher.h"
#include "discovery/com_unit_info.h"
#include "discovery/device_list.h"
#include "netsetup/net_form_apply.h"
#include "netsetup/set_network_send.h"

#include <QDialog>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QLineEdit;

namespace Ui {
class TNetForm;
}

namespace zeltra::gui {

// What the dialog uses of the main window.
struct NetFormOwner {
    const DeviceList& devices; // the conflict test
    SetNetworkRoute route;     // where the command goes: the local address, the relay device
    // The sign-in's pre-fill: the remembered pair while "Keep me Signed-In" is set.
    bool rememberMe = false;
    std::string rememberedId;
    std::string rememberedPw;
};

class TNetForm final : public QDialog {
    Q_OBJECT

public:
    // Shows the current language (section "NetForm") and reloads the message tables; no mode is chosen.
    TNetForm(QWidget* owner, NetFormOwner link);
    // The dialog cannot be closed while its send goes on; should its owner destroy it anyway, the
    // destructor waits for the send (bounded by its reply window) and drops the report.
    ~TNetForm() override;

    // Fills the fields from the device and keeps the device as it came.
    void showDevice(const tComUnitInfo& device);

    void ClickToChangeNetworkType();
    // Leaving an address field: the exit check, and the focus back where the warning points. Returns
    // whether it warned.
    bool IpEditExit(QLineEdit* field);
    void BtnApplyClick();

    bool sending() const { return m_sender.joinable(); }
    // The device records the device answered the command with, for the device list.
    const std::vector<std::string>& replyRecords() const { return m_replyRecords; }

public slots:
    // Escape and the window manager's close: refused while the send and its reply wait go on.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NetFormFields fields() const;
    std::string titleOf(const QLineEdit* field) const;
    void filterField(QLineEdit* field);
    // The exit check of the field the focus left, if it has not had it yet; returns whether it warned.
    bool checkLeftField();
    void startSend(const tComUnitInfo& command);
    void sendFinished(SetNetworkOutcome outcome, std::vector<std::string> records);
    void showBox(const std::string& text, ItemStringEntry caption);

    std::unique_ptr<Ui::TNetForm> m_ui;
    NetFormOwner m_owner;
    // The device as discovery reported it: the fields the user cannot edit go back byte for byte, whatever
    // the dialog could show of them.
    tComUnitInfo m_device{};
    std::string m_OrigIp;
    std::string m_IDPW_flag;
    std::string m_UserId;
    std::string m_Password;
    bool m_checkingField = false;
    QLineEdit* m_leftField = nullptr; // left, its exit check still to come

    std::vector<std::string> m_replyRecords;
    // Last: the sender is joined in the destructor before the dispatcher, which drops its late report.
    WindowDispatcher m_dispatcher;
    std::thread m_sender;
};

} // namespace zeltra::gui
