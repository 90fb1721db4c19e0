#pragma once

#include <string_view>

namespace zeltra::gui::logic {

// Whether the "UPnP Search" box is shown for the project filter text: only while the filter lets every
// device through ("ALL", in any case), since UPnP devices carry no project to filter on.
bool UpnpSearchBoxVisible(std::string_view projText);

} // namespace zeltra::gui::logic
