#include "util/replace_file.h"
#include "util/utf8_path.h"
#include "util/whole_write.h"

#include <algorithm>
#include <windows.h>

namespace zeltra {

struct FileReservation::Temporary {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring path;

    ~Temporary() {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        if (!path.empty())
            DeleteFileW(path.c_str());
    }
};

namespace {

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    if (slash == std::wstring::npos)
        return L".";
    return path.substr(0, slash + 1);
}

std::string SystemError(const std::string& what) {
    return what + ": system error " + std::to_string(GetLastError());
}

// Whether something other than a regular file is at path (a folder, a device such as NUL or COM1, a
// pipe): it is never replaced. The reason in error.
bool HoldsOtherThanAFile(const std::string& path, const std::wstring& wide, std::string& error) {
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = path + " is a folder";
        return true;
    }
    // The device names exist in every folder without a file of their own; the handle's type tells.
    const HANDLE handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool other = GetFileType(handle) != FILE_TYPE_DISK || (attributes & FILE_ATTRIBUTE_DEVICE) != 0;
    CloseHandle(handle);
    if (other)
        error = path + " is not a regular file";
    return other;
}

bool WriteAll(HANDLE file, std::string_view content) {
    return WriteWhole(content, [file](std::string_view rest) -> std::size_t {
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 20));
        return WriteFile(file, rest.data(), piece, &n, nullptr) != 0 ? n : 0;
    });
}

} // namespace

FileReservation::FileReservation(std::string path, std::unique_ptr<Temporary> temporary)
    : m_path(std::move(path)), m_temporary(std::move(temporary)) {}

FileReservation::~FileReservation() = default;

std::unique_ptr<FileReservation> FileReservation::Make(const std::string& path, std::size_t bytes,
                                                       std::string& error) {
    const std::wstring wide = Utf8Path(path).wstring();
    if (HoldsOtherThanAFile(path, wide, error))
        return nullptr;
    wchar_t name[MAX_PATH + 1] = {};
    const std::wstring folder = FolderOf(wide);
    if (GetTempFileNameW(folder.c_str(), L"zlt", 0, name) == 0) {
        error = SystemError("cannot create a file in " + Utf8String(folder));
        return nullptr;
    }
    auto temporary = std::make_unique<Temporary>();
    temporary->path = name;
    temporary->file =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (temporary->file == INVALID_HANDLE_VALUE) {
        error = SystemError("cannot create a file in " + Utf8String(folder));
        return nullptr;
    }
    // The file's end set past the room it needs (NTFS allocates the clusters, or refuses when the disk is
    // full), then back to its start for the content; commit sets the end after the content.
    LARGE_INTEGER size{};
    size.QuadPart = static_cast<LONGLONG>(bytes);
    if (bytes > 0 && (SetFilePointerEx(temporary->file, size, nullptr, FILE_BEGIN) == 0 ||
                      SetEndOfFile(temporary->file) == 0 ||
                      SetFilePointerEx(temporary->file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) == 0)) {
        error = SystemError("no room for " + std::to_string(bytes) + " bytes in " + Utf8String(folder));
        return nullptr;
    }
    return std::unique_ptr<FileReservation>(new FileReservation(path, std::move(temporary)));
}

bool FileReservation::commit(std::string_view content, std::string& error) {
    if (!m_temporary) {
        error = "the file was written already";
        return false;
    }
    const std::unique_ptr<Temporary> temporary = std::move(m_temporary);
    const std::wstring wide = Utf8Path(m_path).wstring();
    if (HoldsOtherThanAFile(m_path, wide, error))
        return false; // swapped in during the run
    const bool written = WriteAll(temporary->file, content) && SetEndOfFile(temporary->file) != 0 &&
                         FlushFileBuffers(temporary->file) != 0;
    if (!written) {
        error = SystemError("cannot write " + Utf8String(temporary->path));
        return false;
    }
    CloseHandle(temporary->file);
    temporary->file = INVALID_HANDLE_VALUE;
    if (MoveFileExW(temporary->path.c_str(), wide.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        error = SystemError("cannot replace " + m_path);
        return false;
    }
    temporary->path.clear(); // it is the file now: nothing to remove
    return true;
}

} // namespace zeltra
