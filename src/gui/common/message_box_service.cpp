#include "common/message_box_service.h"

#include "common/qt_text.h"
#include "i18n/message_entries.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

namespace zeltra::gui {

namespace {

// A window manager's title bar spends about this much on the window's icon and its buttons. A box only
// as wide as its text would have the caption cut ("Z… ra"): the box is made wide enough for both.
constexpr int kTitleBarControls = 150;

MessageBoxInterceptor& Interceptor() {
    static MessageBoxInterceptor interceptor;
    return interceptor;
}

void MakeRoomForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true); // as most title bars draw it
    // At most half the screen: a caption longer than that is cut, as in any window.
    const int width =
        std::min(QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarControls,
                 box.screen()->availableGeometry().width() / 2);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request) {
    if (Interceptor())
        return Interceptor()(request);
    // A box without a caption of its own bears the program's name, never an empty title.
    const QString caption =
        request.caption.isEmpty() ? ToQString(Text(ItemStringEntry::ProgramName)) : request.caption;
    QMessageBox box(request.icon, caption, request.text, request.buttons, request.parent);
    MakeRoomForCaption(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void SetMessageBoxInterceptor(MessageBoxInterceptor interceptor) {
    Interceptor() = std::move(interceptor);
}

} // namespace zeltra::gui
