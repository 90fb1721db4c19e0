/*
 * Edits one device's network settings and sends them on a worker thread. showDevice keeps the
 * record, its original address and its account flag. The edits are filtered as they are typed, and
 * an address edit is checked when the focus leaves it, by a task posted through m_dispatcher.
 * Apply runs any pending check, then the form checks, the shared-MAC question, the sign-in when
 * the device asks for one and the conflict test. Only then does it start m_sender; sendFinished,
 * back on the window thread, joins the thread, shows the result and closes the dialog.
 */
#include "dialogs/net_form.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "dialogs/shared_mac_warning.h"
#include "dialogs/sign_in_form.h"
#include "discovery/device_facts.h"
#include "i18n/apply_language.h"
#include "i18n/localisation.h"
#include "netsetup/address_field_check.h"
#include "netsetup/edit_filter.h"
#include "ui_net_form.h"
#include "util/debug_log.h"
#include "util/display_text.h"
#include "util/fixed_text.h"

#include <QFocusEvent>
#include <QSignalBlocker>
#include <optional>
#include <utility>

namespace zeltra::gui {

namespace {

std::string FieldOf(const QLineEdit* edit) {
    return ToBytes(edit->text());
}

} // namespace

TNetForm::TNetForm(QWidget* owner, NetFormOwner link)
    : QDialog(owner), m_ui(std::make_unique<Ui::TNetForm>()), m_owner(std::move(link)) {
    m_ui->setupUi(this);
    // EZNet, the Dev and Port edits and their labels are hidden; showDevice still fills Dev and
    // Port.
    m_ui->RadioButtonEznet->hide();
    for (QLineEdit* hidden : {m_ui->LabeledEditDev, m_ui->LabeledEditPort}) {
        hidden->setEnabled(false);
        hidden->hide();
    }
    m_ui->LabeledEditDevEditLabel->hide();
    m_ui->LabeledEditPortEditLabel->hide();
    // Model, name and MAC are greyed. The project edit is not greyed, but like them it takes no
    // focus.
    QPalette grey = m_ui->LabeledEditModel->palette();
    grey.setColor(QPalette::Text, Qt::gray);
    for (QLineEdit* readOnly : {m_ui->LabeledEditModel, m_ui->LabeledEditName, m_ui->LabeledEditMac})
        readOnly->setPalette(grey);
    // The device fields are not for editing: Tab and clicks pass them by.
    for (QLineEdit* readOnly : {m_ui->LabeledEditModel, m_ui->LabeledEditProj, m_ui->LabeledEditName,
                                m_ui->LabeledEditMac, m_ui->LabeledEditDev, m_ui->LabeledEditPort})
        readOnly->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit* address :
         {m_ui->LabeledEditIP, m_ui->LabeledEditGateway, m_ui->LabeledEditNetmask, m_ui->LabeledEditDNS})
        address->installEventFilter(this);
    // Eight edits are filtered as typed; the hidden Dev and Port edits are not.
    for (QLineEdit* edit :
         {m_ui->LabeledEditModel, m_ui->LabeledEditProj, m_ui->LabeledEditName, m_ui->LabeledEditMac,
          m_ui->LabeledEditIP, m_ui->LabeledEditGateway, m_ui->LabeledEditNetmask, m_ui->LabeledEditDNS})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { filterField(edit); });
    // A mode switch toggles two radios, so the handler runs twice. It reads only the radios'
    // current state, so both runs give the same result.
    for (QRadioButton* mode : {m_ui->RadioButtonDhcp, m_ui->RadioButtonStatic, m_ui->RadioButtonEznet})
        connect(mode, &QRadioButton::toggled, this, &TNetForm::ClickToChangeNetworkType);
    connect(m_ui->ButtonApply, &QPushButton::clicked, this, &TNetForm::BtnApplyClick);
    connect(m_ui->ButtonClose, &QPushButton::clicked, this, &TNetForm::reject);

    const std::string language = CurrentLanguage().name;
    ApplyLanguageToForm(language, *this);
    LoadMessageTables(language);
    ClickToChangeNetworkType(); // FormCreate
}

// There is no stop flag here, so destroying the dialog waits for the send to end.
TNetForm::~TNetForm() {
    if (m_sender.joinable())
        m_sender.join();
}

void TNetForm::showDevice(const tComUnitInfo& device) {
    m_device = device;
    m_ui->LabeledEditModel->setText(DeviceText(FieldText(device.model)));
    m_ui->LabeledEditProj->setText(DeviceText(FieldText(device.proj)));
    m_ui->LabeledEditName->setText(DeviceText(FieldText(device.name)));
    m_ui->LabeledEditMac->setText(DeviceText(FieldText(device.mac)));
    m_ui->LabeledEditIP->setText(DeviceText(FieldText(device.ip)));
    m_ui->LabeledEditGateway->setText(DeviceText(FieldText(device.gateway)));
    m_ui->LabeledEditNetmask->setText(DeviceText(FieldText(device.netmask)));
    m_ui->LabeledEditDNS->setText(DeviceText(FieldText(device.dns)));
    m_ui->LabeledEditDev->setText(DeviceText(FieldText(device.dev)));
    m_ui->LabeledEditPort->setText(DeviceText(FieldText(device.trigger_port)));
    // The first address is kept apart from the edit: the sign-in names it, the send goes to it,
    // and the conflict test is given it.
    m_OrigIp = std::string(FieldText(device.ip));
    m_IDPW_flag = std::string(FieldText(device.idpw));
}

void TNetForm::reject() {
    if (!sending())
        QDialog::reject();
}

void TNetForm::ClickToChangeNetworkType() {
    // Static and EZNet edit the addresses; DHCP, and no mode yet, do not. The texts stay either way.
    const bool editable = m_ui->RadioButtonStatic->isChecked() ||
                          (!m_ui->RadioButtonDhcp->isChecked() && m_ui->RadioButtonEznet->isChecked());
    m_ui->NetworkPropertyPanel->setEnabled(editable && !sending());
}

void TNetForm::filterField(QLineEdit* field) {
    const bool address = field == m_ui->LabeledEditIP || field == m_ui->LabeledEditGateway ||
                         field == m_ui->LabeledEditNetmask || field == m_ui->LabeledEditDNS;
    const FilteredEdit filtered =
        FilterEditChars(FieldOf(field), field->cursorPosition(), address ? kAddressChars : kPacketSeparator,
                        address ? FilterMode::KeepOnly : FilterMode::Remove);
    if (filtered.text == FieldOf(field))
        return;
    const QSignalBlocker detached(field); // the edits below do not run the filter again
    field->setText(ToQString(filtered.text));
    field->setCursorPosition(filtered.caret);
}

bool TNetForm::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // A box raised by the check itself, or another window taking the focus, is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A second departure before the posted task runs replaces m_leftField, so only the latest
        // field is checked, and the later tasks find nothing.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_checkingField) {
            m_leftField = edit;
            m_dispatcher.post([this] { checkLeftField(); }); // once the focus has moved on
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::string TNetForm::titleOf(const QLineEdit* field) const {
    // Any field other than IP, gateway and netmask maps to the DNS label; the label's trimmed text
    // names the field in warnings.
    const auto* label =
        qobject_cast<const QLabel*>(field == m_ui->LabeledEditIP        ? m_ui->LabeledEditIPEditLabel
                                    : field == m_ui->LabeledEditGateway ? m_ui->LabeledEditGatewayEditLabel
                                    : field == m_ui->LabeledEditNetmask ? m_ui->LabeledEditNetmaskEditLabel
                                                                        : m_ui->LabeledEditDNSEditLabel);
    return ToBytes(label->text().trimmed());
}

bool TNetForm::checkLeftField() {
    // Taking the field clears it, so each departure is checked once, by the posted task or by
    // Apply, whichever comes first. The result is true only when a warning was shown.
    QLineEdit* field = std::exchange(m_leftField, nullptr);
    return field != nullptr && IpEditExit(field);
}

bool TNetForm::IpEditExit(QLineEdit* field) {
    // No check runs while a check's box is open, during a send, or once the dialog is hidden, for
    // example when a posted check arrives after the dialog has closed.
    if (m_checkingField || sending() || !isVisible())
        return false;
    const std::string ip = FieldOf(m_ui->LabeledEditIP);
    const std::string netmask = FieldOf(m_ui->LabeledEditNetmask);
    const GatewayContext device{ip, netmask};
    // Only the gateway is checked against the typed IP and netmask; the other fields are checked
    // alone.
    const auto warning = CheckAddressField(FieldOf(field), titleOf(field),
                                           field == m_ui->LabeledEditGateway ? &device : nullptr);
    if (!warning)
        return false;
    // The flag spans the box, so the focus-out the box causes posts no second check.
    m_checkingField = true;
    showBox(warning->text, ItemStringEntry::Warning);
    m_checkingField = false;
    (warning->kind == AddressFieldWarning::Kind::Invalid ? field : m_ui->LabeledEditGateway)->setFocus();
    return true;
}

NetFormFields TNetForm::fields() const {
    // The first checked of Static, DHCP and EZNet decides; with none checked the mode is None.
    AddressMode mode = AddressMode::None;
    if (m_ui->RadioButtonStatic->isChecked())
        mode = AddressMode::Static;
    else if (m_ui->RadioButtonDhcp->isChecked())
        mode = AddressMode::Dhcp;
    else if (m_ui->RadioButtonEznet->isChecked())
        mode = AddressMode::Eznet;
    return {FieldOf(m_ui->LabeledEditIP), FieldOf(m_ui->LabeledEditGateway),
            FieldOf(m_ui->LabeledEditNetmask), FieldOf(m_ui->LabeledEditDNS), mode};
}

void TNetForm::showBox(const std::string& text, ItemStringEntry caption) {
    ShowMessageBox({this, ToQString(text), ToQString(Text(caption)), QMessageBox::NoIcon, QMessageBox::Ok});
}

void TNetForm::BtnApplyClick() {
    // Clicking Apply leaves the field being typed in: its own check comes first, and once. When it
    // warns, the user is back in the field and Apply goes no further, so one mistake gives one box.
    if (sending() || checkLeftField())
        return;
    const NetFormFields form = fields();
    const std::string ipTitle = titleOf(m_ui->LabeledEditIP);
    const std::string gatewayTitle = titleOf(m_ui->LabeledEditGateway);
    const std::string dnsTitle = titleOf(m_ui->LabeledEditDNS);
    // The field rules run only once the address shapes pass, and the first refusal is shown with
    // its own caption.
    std::optional<FormRefusal> refusal = CheckAddressShapes(form, {ipTitle, gatewayTitle, dnsTitle});
    if (!refusal)
        refusal = CheckNetFormFields(form, ipTitle);
    if (refusal) {
        showBox(refusal->text, refusal->caption);
        return;
    }
    if (!ConfirmSharedMacs(this, m_owner.devices, {FieldOf(m_ui->LabeledEditMac)}))
        return;
    TSignInForm signIn(this);
    signIn.prefillAccount(m_owner.rememberMe, m_owner.rememberedId, m_owner.rememberedPw);
    signIn.setDevice(std::string(FieldText(m_device.model)), m_OrigIp);
    DebugLog("m_IDPW_flag - [%s]", DisplayText(m_IDPW_flag).c_str());
    const bool credentialed = WantsCredentials(m_IDPW_flag);
    // Without credentials, m_UserId and m_Password keep whatever an earlier Apply in this dialog
    // stored.
    if (credentialed) {
        if (signIn.exec() != QDialog::Accepted)
            return;
        m_UserId = signIn.user();
        m_Password = signIn.password();
    }
    const tComUnitInfo command = NetFormCommand(m_device, form, m_UserId, m_Password);
    // The conflict test comes after the sign-in, and a conflict ends Apply with nothing sent.
    if (HasAddressConflict(m_owner.devices, form.ip, m_OrigIp)) {
        showBox(Text(MessageEntry::IpAddressConflict), ItemStringEntry::Notice);
        return;
    }
    startSend(command);
}

void TNetForm::startSend(const tComUnitInfo& command) {
    // These controls stay off for good, because sendFinished closes the dialog.
    for (QWidget* control :
         {static_cast<QWidget*>(m_ui->ButtonApply), static_cast<QWidget*>(m_ui->ButtonClose),
          static_cast<QWidget*>(m_ui->GroupBox1)})
        control->setEnabled(false);
    m_sender = std::thread([this, command, originalIp = m_OrigIp, route = m_owner.route] {
        // Every device's answer is waited for, whether or not it asked for the account: its new record
        // moves its row to where it went, and a refusal is told.
        std::vector<std::string> records;
        const SetNetworkOutcome outcome = SendSetNetwork(command, originalIp, route, true, &records);
        m_dispatcher.post([this, outcome, records = std::move(records)]() mutable {
            sendFinished(outcome, std::move(records));
        });
    });
}

void TNetForm::sendFinished(SetNetworkOutcome outcome, std::vector<std::string> records) {
    m_sender.join();
    // The records replace any earlier ones, and the dialog is accepted whatever the outcome.
    m_replyRecords = std::move(records);
    showBox(SetNetworkReportText(outcome), ItemStringEntry::Notice);
    accept();
}

} // namespace zeltra::gui
