#include "common/message_box_service.h"

namespace zeltra::gui {

namespace {
MessageBoxInterceptor& Interceptor() {
    static MessageBoxInterceptor interceptor;
    return interceptor;
}
} // namespace

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request) {
    if (Interceptor())
        return Interceptor()(request);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, request.parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void SetMessageBoxInterceptor(MessageBoxInterceptor interceptor) {
    Interceptor() = std::move(interceptor);
}

} // namespace zeltra::gui
