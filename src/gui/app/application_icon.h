#pragma once

#include <QIcon>

namespace zeltra::gui {

// The program's icon at every size it is rendered in, for the title bar, the task bar and the dialogs.
QIcon ApplicationIcon();

} // namespace zeltra::gui
