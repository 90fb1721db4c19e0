#pragma once

// Line breaks in pack texts: a backslash and the three characters after it (the packs write "\r\n")
// become one line break. The first break of a text is a blank line (two line feeds); once the text
// holds one, later breaks are a line feed and a tab, which indents the lines that follow.

#include <string>
#include <string_view>

namespace zeltra {

std::string ExpandMessageEscapes(std::string_view text);

} // namespace zeltra
