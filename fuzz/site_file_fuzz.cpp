// Feeds arbitrary files through the site file reader, as "Compare with site..." and --compare meet them.
// A file it takes must save to a text that it reads back to the same site: a visit compared with a file
// it saved itself never sees changes that are only the file's.

#include "listing/site_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zeltra::SiteRead read =
        zeltra::ParseSiteJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.site)
        return 0;
    const std::string saved = zeltra::SiteJson(*read.site);
    const zeltra::SiteRead again = zeltra::ParseSiteJson(saved);
    if (!again.site || zeltra::SiteJson(*again.site) != saved)
        std::abort();
    return 0;
}
