// The user's application-data folder is private to the user already: the file takes its permissions.

#include "util/private_file.h"
#include "util/utf8_path.h"

#include <algorithm>
#include <utility>
#include <windows.h>

namespace zeltra {

// Creates or empties the file and writes content in pieces of at most 1 MiB (1u << 20 bytes),
// because WriteFile takes a DWORD count: 2.5 MiB goes out in three calls. Share mode 0 keeps every
// other opener out until the handle is closed.
bool WritePrivateFile(const std::string& path, std::string_view content) {
    const std::wstring wide = Utf8Path(path).wstring();
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < content.size()) {
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(content.size() - written, 1u << 20));
        // A call that reports success but writes 0 bytes counts as failure, so the loop ends
        // instead of repeating forever without progress.
        ok = WriteFile(file, content.data() + written, piece, &n, nullptr) != 0 && n > 0;
        written += n;
    }
    // True is returned only after the flush succeeds, so a caller that sees true knows the system
    // was asked to put the bytes on disk.
    ok = ok && FlushFileBuffers(file) != 0;
    CloseHandle(file);
    // A write that failed part-way leaves no shortened file at the path.
    if (!ok)
        DeleteFileW(wide.c_str());
    return ok;
}

// Gives Missing, NotRegular, TooLarge, Failed or Ok; content is assigned only on Ok and keeps its
// old value otherwise.
FileRead ReadRegularFile(const std::string& path, std::size_t maxSize, std::string& content) {
    // A folder, a device or a pipe is no settings file: refused before and after the open, never read.
    const std::wstring wide = Utf8Path(path).wstring();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Only a missing file or folder counts as Missing; any other attribute error, such as a
        // denied access, is Failed.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                              : FileRead::Failed;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return FileRead::NotRegular;
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FileRead::Failed;
    FileRead result = FileRead::Ok;
    LARGE_INTEGER size{};
    // Checked again on the open handle, because a pipe or device can show attributes no different
    // from those of a file.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        result = FileRead::NotRegular;
    } else if (GetFileSizeEx(file, &size) == 0) {
        result = FileRead::Failed;
    } else if (static_cast<unsigned long long>(size.QuadPart) > maxSize) {
        result = FileRead::TooLarge;
    } else {
        std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
        std::size_t got = 0;
        while (result == FileRead::Ok && got < text.size()) {
            DWORD n = 0;
            if (ReadFile(file, text.data() + got, static_cast<DWORD>(text.size() - got), &n, nullptr) == 0)
                result = FileRead::Failed;
            else if (n == 0)
                break;
            got += n;
        }
        if (result == FileRead::Ok) {
            // Trims the zero-filled tail when fewer bytes arrived than the size promised.
            text.resize(got);
            content = std::move(text);
        }
    }
    CloseHandle(file);
    return result;
}

} // namespace zeltra
