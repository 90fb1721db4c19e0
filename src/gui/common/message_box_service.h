#pragma once

// Every message box of the program goes through here, so that tests can intercept and answer them.

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace zeltra::gui {

struct MessageBoxRequest {
    QWidget* parent = nullptr;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Answers a request instead of showing a box; returns the button pressed.
using MessageBoxInterceptor = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;

// Shows a modal box on the window thread (or hands it to the interceptor) and returns the button pressed.
QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request);

// Installs an interceptor; an empty one restores real boxes.
void SetMessageBoxInterceptor(MessageBoxInterceptor interceptor);

} // namespace zeltra::gui
