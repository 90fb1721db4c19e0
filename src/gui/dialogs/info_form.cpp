/*
 * Shows one device record read-only. The constructor labels the OK button, which accepts the
 * dialog, and applies the current language; showRecord fills the edits from a tComUnitInfo.
 */
#include "dialogs/info_form.h"

#include "common/qt_text.h"
#include "i18n/apply_language.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"
#include "ui_info_form.h"
#include "util/fixed_text.h"

namespace zeltra::gui {

TFormInfo::TFormInfo(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TFormInfo>()) {
    m_ui->setupUi(this);
    m_ui->BitBtn1->setText(ToQString(Text(ItemStringEntry::Ok)));
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    const std::string language = CurrentLanguage().name;
    ApplyLanguageToForm(language, *this);
    LoadMessageTables(language);
}

TFormInfo::~TFormInfo() = default;

// Each call overwrites every edit, so the dialog can show another record. Device fields go through
// DeviceText, while heardOn is plain text and goes through ToQString.
void TFormInfo::showRecord(const tComUnitInfo& record, std::string_view heardOn) {
    m_ui->EditModel->setText(DeviceText(FieldText(record.model)));
    m_ui->EditProj->setText(DeviceText(FieldText(record.proj)));
    m_ui->EditName->setText(DeviceText(FieldText(record.name)));
    m_ui->EditIP->setText(DeviceText(FieldText(record.ip)));
    m_ui->EditPort->setText(DeviceText(FieldText(record.trigger_port)));
    m_ui->EditNetmask->setText(DeviceText(FieldText(record.netmask)));
    m_ui->EditMac->setText(DeviceText(FieldText(record.mac)));
    m_ui->EditGateway->setText(DeviceText(FieldText(record.gateway)));
    m_ui->EditDNS->setText(DeviceText(FieldText(record.dns)));
    m_ui->EditDev->setText(DeviceText(FieldText(record.dev)));
    m_ui->EditNote->setText(DeviceText(FieldText(record.note)));
    m_ui->EditLocal->setText(ToQString(heardOn));
}

} // namespace zeltra::gui
