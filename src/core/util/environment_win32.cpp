#include "util/environment.h"
#include "util/utf8_path.h"

#include <cstdlib>
#include <string_view>

namespace zeltra {

std::string EnvironmentText(const char* name) {
    const std::string_view narrow(name);
    const std::wstring wideName(narrow.begin(), narrow.end()); // the names asked for are ASCII
    const wchar_t* value = _wgetenv(wideName.c_str());
    return value != nullptr ? Utf8String(value) : "";
}

} // namespace zeltra
