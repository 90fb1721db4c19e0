#pragma once

// Writing a file whole or not at all: the content goes to a temporary file in the same folder, which then
// takes the file's place in one rename, so a reader (or a crash) never meets half a file. Only a regular
// file is ever replaced: a folder, a device or a FIFO at the path is refused. Paths are UTF-8. The system
// calls live in replace_file_posix.cpp and replace_file_win32.cpp; the build takes the one for its
// platform.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zeltra {

// A file's place taken before a long run: the temporary file, made at once in the file's folder, holds
// the space the content is expected to need, so that a full folder refuses the run before anything is
// done rather than its result after it. commit() writes the content over the reservation and puts the
// file in place; a reservation dropped uncommitted leaves nothing behind.
class FileReservation final {
public:
    // Reserves bytes for the file at path. Nothing, with the reason in error, when something other than a
    // regular file is at path, the folder takes no new file, or it has not the space.
    static std::unique_ptr<FileReservation> Make(const std::string& path, std::size_t bytes,
                                                 std::string& error);

    ~FileReservation();
    FileReservation(const FileReservation&) = delete;
    FileReservation& operator=(const FileReservation&) = delete;

    // Writes content (it may outgrow the reservation) and replaces the file with it. Once only; false,
    // with the reason in error and the old file as it was, on any failure.
    bool commit(std::string_view content, std::string& error);

    struct Temporary; // the open temporary file, as the platform holds it

private:
    FileReservation(std::string path, std::unique_ptr<Temporary> temporary);

    std::string m_path;
    std::unique_ptr<Temporary> m_temporary; // null once committed
};

// Creates or replaces the file at path with content. False, with the reason in error and the old file
// (if any) as it was, on any failure. (Not "ReplaceFile": windows.h makes that name a macro.)
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error);

} // namespace zeltra
