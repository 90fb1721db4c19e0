/*
 * Reserves exactly the content's size and commits at once; a failed reservation returns false.
 */
#include "util/replace_file.h"

namespace zeltra {

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error) {
    const std::unique_ptr<FileReservation> reservation = FileReservation::Make(path, content.size(), error);
    return reservation && reservation->commit(content, error);
}

} // namespace zeltra
