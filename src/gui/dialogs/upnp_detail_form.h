#pragma once

// TForm1: the nineteen texts of one UPnP device's description, read-only (and copyable), for the Detail
// Info. command on a UPnP row.

#include "upnp/device_description.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TForm1;
}

namespace zeltra::gui {

class TForm1 final : public QDialog {
    Q_OBJECT

public:
    // Only the OK button takes the current language's text; the rest of the dialog is not translated.
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    void showDescription(const UpnpDeviceDescription& description);

private:
    std::unique_ptr<Ui::TForm1> m_ui;
};

} // namespace zeltra::gui
