/*
 * Asks before a network command when another searched device claims one of its MACs. With no
 * shared claim it returns true and shows no box.
 */
#include "dialogs/shared_mac_warning.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "i18n/message_entries.h"
#include "netsetup/mac_claim.h"

namespace zeltra::gui {

bool ConfirmSharedMacs(QWidget* parent, const DeviceList& devices, const std::vector<std::string>& macs) {
    const std::vector<MacClaim> claims = SharedMacClaims(devices, macs);
    if (claims.empty())
        return true;
    // Device-supplied text goes through DeviceText before it joins the warning.
    const auto shown = [](std::string_view deviceText) { return ToBytes(DeviceText(deviceText)); };
    const std::string text = SharedMacText(claims, shown) + "\n\n" + Text(MessageEntry::ClickOkToContinue);
    return ShowMessageBox({parent, ToQString(text), ToQString(Text(ItemStringEntry::Warning)),
                           QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel}) == QMessageBox::Ok;
}

} // namespace zeltra::gui
