#include "util/replace_file.h"

#include <algorithm>
#include <windows.h>

namespace zeltra {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash + 1);
}

std::string SystemError(const std::string& what) {
    return what + ": system error " + std::to_string(GetLastError());
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A new file's name next to path (the file exists, empty), or false with the reason in error.
bool MakeTemporary(const std::string& path, std::string& temporary, std::string& error) {
    char name[MAX_PATH + 1] = {};
    if (GetTempFileNameA(FolderOf(path).c_str(), "zlt", 0, name) == 0) {
        error = SystemError("cannot create a file in " + FolderOf(path));
        return false;
    }
    temporary = name;
    return true;
}

} // namespace

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error) {
    if (IsFolder(path)) {
        error = path + " is a folder";
        return false;
    }
    std::string temporary;
    if (!MakeTemporary(path, temporary, error))
        return false;
    const HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(content.size() - written, 1u << 20));
        ok = WriteFile(file, content.data() + written, piece, &n, nullptr) != 0 && n > 0;
        written += n;
    }
    ok = ok && FlushFileBuffers(file) != 0;
    if (!ok)
        error = SystemError("cannot write " + temporary);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (ok && MoveFileExA(temporary.c_str(), path.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        error = SystemError("cannot replace " + path);
        ok = false;
    }
    if (!ok)
        DeleteFileA(temporary.c_str());
    return ok;
}

bool CanReplaceFile(const std::string& path, std::string& error) {
    if (IsFolder(path)) {
        error = path + " is a folder";
        return false;
    }
    std::string temporary;
    if (!MakeTemporary(path, temporary, error))
        return false;
    DeleteFileA(temporary.c_str());
    return true;
}

} // namespace zeltra
