/*
 * Fills a read-only dialog with one UPnP device's description: the constructor builds the form and
 * wires OK to accept, and showDescription copies each description text into its edit box by
 * position.
 */
#include "dialogs/upnp_detail_form.h"

#include "common/qt_text.h"
#include "i18n/message_entries.h"
#include "ui_upnp_detail_form.h"

#include <array>

namespace zeltra::gui {

TForm1::TForm1(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TForm1>()) {
    m_ui->setupUi(this);
    m_ui->BitBtn1->setText(ToQString(Text(ItemStringEntry::Ok)));
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TForm1::~TForm1() = default;

// Edit i receives description.texts[i], so this list must keep the order of the description's
// texts and name one edit per text.
void TForm1::showDescription(const UpnpDeviceDescription& description) {
    // In the order of the description's texts.
    const std::array<QLineEdit*, kUpnpTextCount> edits = {
        m_ui->EditChild,     m_ui->EditDescription, m_ui->EditFriendName, m_ui->EditHasCh,
        m_ui->EditIconURL,   m_ui->EditIsRooDev,    m_ui->EditManuName,   m_ui->EditManuURL,
        m_ui->EditModelName, m_ui->EditModelNum,    m_ui->EditModelURL,   m_ui->EditParentDev,
        m_ui->EditPresURL,   m_ui->EditRootDev,     m_ui->EditSeriaNum,   m_ui->EditService,
        m_ui->EditType,      m_ui->EditUniqName,    m_ui->EditUPC};
    // DeviceText turns each text's bytes into the string shown.
    for (std::size_t i = 0; i < kUpnpTextCount; ++i)
        edits[i]->setText(DeviceText(description.texts[i]));
}

} // namespace zeltra::gui
