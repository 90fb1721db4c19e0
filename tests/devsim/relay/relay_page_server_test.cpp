// The simulator's relay page as the program reads it: through the program's own page parsers.

#include "devsim/devices/device_generator.h"
#include "devsim/relay/relay_page_server.h"
#include "discovery/grid_sort.h"
#include "discovery/relay_page.h"

#include <gtest/gtest.h>
#include <vector>

using namespace zeltra;
using namespace zeltra::devsim;

namespace {

// Three devices, the middle one silent, so only the first and third may appear on the page.
std::vector<SimDevice> Devices() {
    std::vector<SimDevice> devices;
    devices.reserve(3);
    for (int i = 0; i < 3; ++i)
        devices.push_back(MakeGeneratedDevice(i, 0x0A4D0101u + static_cast<std::uint32_t>(i)));
    devices[1].silent = true;
    return devices;
}

// The body starts after the first blank line of the HTTP answer. It goes through the program's own
// line splitter and HTML cleaner, as the program reads a relay page.
std::vector<std::string> ReadPage(const std::string& answer) {
    const std::size_t body = answer.find("\r\n\r\n");
    std::vector<std::string> lines = PageLines(answer.substr(body + 4));
    CleanHtml(lines);
    return lines;
}

TEST(RelayPageServer, ThePageListsTheAnsweringDevicesOfTheType) {
    const std::vector<SimDevice> devices = Devices();
    // Both line endings must parse to the same two rows, in device order.
    for (const char* lineEnd : {"\n", "\r\n"}) {
        const std::string answer =
            RelayPageAnswer(devices, "GET /device.get?DeviceType=ALL HTTP/1.1\r\nHost: x\r\n\r\n", lineEnd);
        ASSERT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
        DeviceList list;
        std::vector<const tComUnitInfo*> shown;
        PhaseItem(ReadPage(answer), list, shown);
        ASSERT_EQ(shown.size(), 2u) << "silent devices are not on the page";
        EXPECT_EQ(GridRowFor(*shown[0]), GridRowFor(devices[0].record));
        EXPECT_EQ(GridRowFor(*shown[1]), GridRowFor(devices[2].record));
    }
    const std::string proj(devices[2].record.proj);
    // Filtered by device 2's type, device 0's address is on the page exactly when the two devices
    // share that type.
    EXPECT_EQ(RelayPageHtml(devices, proj, "\n").find(devices[0].record.ip) == std::string::npos,
              proj != devices[0].record.proj);
    // An unknown type still gives a page, with the empty-list text. Any path other than device.get
    // gives a 404.
    EXPECT_NE(RelayPageHtml(devices, "NoSuchType", "\n").find("No available items"), std::string::npos);
    EXPECT_EQ(RelayPageAnswer(devices, "GET /other HTTP/1.1\r\n\r\n", "\n").rfind("HTTP/1.1 404", 0), 0u);
}

} // namespace
