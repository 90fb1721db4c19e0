// Feeds arbitrary relay pages, up to the page buffer's 1 MiB, through the page path: the lines, the tag
// cleaning and the table reading, as a relay's answer body reaches them.

#include "discovery/relay_page.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines =
        zeltra::PageLines(std::string_view(reinterpret_cast<const char*>(data), size));
    zeltra::CleanHtml(lines);
    zeltra::DeviceList devices;
    std::vector<const zeltra::tComUnitInfo*> shown;
    zeltra::PhaseItem(lines, devices, shown);
    return 0;
}
