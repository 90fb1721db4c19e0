#pragma once

// The account the sign-in dialogs remember, which the main window keeps (in the settings file only while
// rememberMe is set).

#include <string>

namespace zeltra::gui {

struct RememberedAccount {
    std::string& id;
    std::string& pw;
    bool& rememberMe;
};

} // namespace zeltra::gui
