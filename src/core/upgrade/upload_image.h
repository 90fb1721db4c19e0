#pragma once

// The file of an upgrade or configuration upload, read once when the run starts and shared read-only by
// every driver of the run: the devices get their bodies straight from this one image, so a run costs the
// file's size once, whatever the number of devices. A file that changes or goes after the read changes
// nothing in the run.

#include <memory>
#include <string>
#include <string_view>

namespace zeltra {

class UploadImage final {
public:
    UploadImage(std::string path, std::string bytes);

    const std::string& path() const { return m_path; }
    // The path's last component, as the dialog shows it and the request names it.
    const std::string& name() const { return m_name; }
    std::string_view bytes() const { return m_bytes; }

private:
    std::string m_path;
    std::string m_name;
    std::string m_bytes;
};

struct UploadImageRead {
    std::shared_ptr<const UploadImage> image; // none when the file could not be had
    std::string error;                        // then: the file and the system's reason
};

// Reads the whole file. A file that cannot be opened or read, or that is empty, gives no image.
UploadImageRead ReadUploadImage(const std::string& path);

// The last component of a path written with "/" or "\".
std::string BareFileName(std::string_view path);

} // namespace zeltra
