// Records that arrive after a search (a network setup's replies) join the device list and the grid.

#include "app/listed_devices.h"
#include "discovery/device_list.h"
#include "grid/device_grid.h"
#include "util/fixed_text.h"

#include <QTest>

using namespace zeltra;
using namespace zeltra::gui;

namespace {

// A grid row that only address and MAC tell apart.
GridRow Row(const char* ip, const char* mac) {
    return {"CamB", "MegaPixelCamera", "lobby", ip, "80", "255.0.0.0", mac, ""};
}

} // namespace

class ListedDevicesTest final : public QObject {
    Q_OBJECT

private slots:
    void aReplyMovesItsRowOnlyToAnAddressADeviceCanHold();

private:
    void search(DeviceGrid& grid, const GridRow& row);
};

// Puts the row in the grid through a whole search cycle, as a search result is listed.
void ListedDevicesTest::search(DeviceGrid& grid, const GridRow& row) {
    grid.beginSearch();
    grid.appendRow(row);
    grid.finishSearch();
}

void ListedDevicesTest::aReplyMovesItsRowOnlyToAnAddressADeviceCanHold() {
    constexpr const char* kMac = "02:5A:45:00:00:01";
    DeviceList devices;
    tComUnitInfo listed{};
    CopyText(listed.ip, "10.0.0.10");
    CopyText(listed.mac, kMac);
    devices.append(listed);
    DeviceGrid grid;
    search(grid, Row("10.0.0.10", kMac));
    // A device reply for the same MAC at the given address.
    const auto reply = [kMac](const char* ip) {
        return std::string("Brevane,01,CamB,MegaPixelCamera,lobby,") + ip +
               ",80,255.0.0.0,10.0.0.1,10.0.0.1," + kMac + ",dev,static,0";
    };
    const std::vector<AskedDevice> asked{{"10.0.0.10", kMac}};
    ListReplyRecords(devices, grid, asked, {reply("127.0.0.1"), reply("0.0.0.0"), reply("224.0.0.9")}, "ALL");
    QCOMPARE(grid.cellText(1, kColIp), std::string("10.0.0.10"));
    QCOMPARE(devices.size(), std::size_t{1});
    QVERIFY(devices.find("10.0.0.10", kMac) != nullptr);

    // An ordinary address is taken: the row moves to it.
    ListReplyRecords(devices, grid, asked, {reply("10.0.0.11")}, "ALL");
    QCOMPARE(grid.cellText(1, kColIp), std::string("10.0.0.11"));
    // Row 0 is the title row, so a count of 2 means the reply moved the one device's row instead
    // of adding another.
    QCOMPARE(grid.gridRowCount(), 2);
}

QTEST_MAIN(ListedDevicesTest)
#include "listed_devices_test.moc"
