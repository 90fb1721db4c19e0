// The user's application-data folder is private to the user already: the file takes its permissions.

#include "util/private_file.h"

#include <algorithm>
#include <cstdio>
#include <windows.h>

namespace zeltra {

bool WritePrivateFile(const std::string& path, std::string_view content) {
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < content.size()) {
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(content.size() - written, 1u << 20));
        ok = WriteFile(file, content.data() + written, piece, &n, nullptr) != 0 && n > 0;
        written += n;
    }
    ok = ok && FlushFileBuffers(file) != 0;
    CloseHandle(file);
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

} // namespace zeltra
