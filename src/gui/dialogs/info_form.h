#pragma once

// TFormInfo: one device record, read-only, for the Detail Info. command.

#include "discovery/com_unit_info.h"

#include <QDialog>
#include <memory>
#include <string_view>

namespace Ui {
class TFormInfo;
}

namespace zeltra::gui {

class TFormInfo final : public QDialog {
    Q_OBJECT

public:
    // Shows the current language (section "FormInfo") and reloads the message tables.
    explicit TFormInfo(QWidget* owner = nullptr);
    ~TFormInfo() override;

    // Fills the eleven fields from the record, each exactly as stored (empty ones stay empty), and the
    // adapter it was heard on: the local address, empty for relay and UPnP rows.
    void showRecord(const tComUnitInfo& record, std::string_view heardOn = {});

private:
    std::unique_ptr<Ui::TFormInfo> m_ui;
};

} // namespace zeltra::gui
