// "UPnP Search" in the main window: the UPnP rows after the search's own rows, the buttons held until
// they are listed, the close refused meanwhile, and the detail dialog of a UPnP row. The window's search
// broadcasts, so this suite runs only inside scripts/netns-run; the SSDP answers come from zeltra-devsim in
// the device namespace, or from a finder the test puts in.

#include "devsim_process.h"
#include "dialogs/upnp_detail_form.h"
#include "grid/device_grid.h"
#include "grid_clicks.h"
#include "main_form_fixture.h"
#include "upnp/description_parser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using zeltra::UpnpDeviceDescription;
using zeltra::gui::DeviceGrid;
using zeltra::test::ColumnTexts;

namespace {

constexpr int kSearchTimeoutMs = 30000;

UpnpDeviceDescription Axis(const std::string& presentation) {
    return *zeltra::ParseDeviceDescription(
        "<root><device><manufacturer>AXIS</manufacturer><friendlyName>Gate camera</friendlyName>"
        "<modelDescription>AXIS Network Camera</modelDescription><serviceList><service/><service/><service/>"
        "</serviceList><presentationURL>" +
            presentation + "</presentationURL></device></root>",
        "http://10.77.0.2:49152/desc.xml");
}

// A finder that holds the UPnP search until released (or 20 s, so a failed test still ends).
struct HeldFinder {
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
    std::vector<UpnpDeviceDescription> found;

    zeltra::gui::TMainForm::UpnpFinder finder() const {
        return [released = released, found = found](const std::vector<zeltra::Ipv4Address>&) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!*released && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return found;
        };
    }
};

} // namespace

class MainFormUpnpTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (DeviceNamespace().isEmpty())
            QSKIP("searches broadcast and multicast: run this suite through scripts/netns-run");
    }
    void init() {
        m_fixture = std::make_unique<MainFormFixture>();
        m_fixture->open();
        QVERIFY(m_fixture->searchFromNamespaceClientQuickly());
        child<QCheckBox>("CheckBox1").setChecked(true);
    }
    void cleanup() { m_fixture.reset(); }
    void upnpRowsFollowTheSearchRowsAndTheButtonsWaitForThem();
    void closingIsRefusedUntilTheUpnpRowsAreListed();
    void detailOfAUpnpRowShowsItsDescription();

private:
    template <class T> T& child(const char* name) const { return m_fixture->child<T>(name); }
    DeviceGrid& grid() const { return child<DeviceGrid>("StringGrid1"); }
    void pressSearch() { QTest::mouseClick(&child<QPushButton>("Button1"), Qt::LeftButton); }
    void waitForListing() {
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("Button1").isEnabled(), kSearchTimeoutMs);
    }

    std::unique_ptr<MainFormFixture> m_fixture;
};

void MainFormUpnpTest::upnpRowsFollowTheSearchRowsAndTheButtonsWaitForThem() {
    DevsimProcess devsim({"--bind", "0.0.0.0", "--devices", "2", "--first-ip", "10.77.0.2", "--upnp",
                          qEnvironmentVariable("ZELTRA_DEVICE_ADDR"), "--upnp-devices", "4",
                          "--upnp-first-ip", "10.78.0.1", "--verbose"});
    pressSearch();
    // The search's own rows are in while the UPnP devices are still awaited.
    QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>("Button1").text(), QStringLiteral("Search UPnP..."),
                              kSearchTimeoutMs);
    QVERIFY(!child<QPushButton>("Button1").isEnabled());
    QVERIFY(!child<QPushButton>("Button3").isEnabled());
    waitForListing();

    QCOMPARE(grid().gridRowCount(), 5);
    QCOMPARE(grid().cellText(1, zeltra::kColIp), std::string("10.77.0.2"));
    QCOMPARE(grid().cellText(2, zeltra::kColIp), std::string("10.77.0.3"));
    // Of the four makes, AXIS and Vivotek are listed, in the order they answered.
    const std::set<std::string> upnp{grid().cellText(3, zeltra::kColIp), grid().cellText(4, zeltra::kColIp)};
    QCOMPARE(upnp, (std::set<std::string>{"10.78.0.1", "10.78.0.2"}));
    for (int row : {3, 4}) {
        QCOMPARE(grid().cellText(row, zeltra::kColMac), std::string("NULL"));
        QCOMPARE(grid().cellText(row, zeltra::kColNetmask), std::string("NULL"));
    }
    QCOMPARE(child<QLabel>("Label1").text(), MainFormFixture::fromClient(QStringLiteral("4 devices found!")));
    QCOMPARE(child<QPushButton>("Button1").text(), QStringLiteral("Zeltra"));
    QVERIFY(child<QPushButton>("Button2").isEnabled());
    QVERIFY(child<QPushButton>("Button3").isEnabled());
    QVERIFY(devsim.log().contains("SSDP: M-SEARCH from"));
    QVERIFY(m_fixture->boxes().empty());
}

void MainFormUpnpTest::closingIsRefusedUntilTheUpnpRowsAreListed() {
    HeldFinder held;
    held.found = {Axis("http://10.78.1.1/")};
    m_fixture->form().setUpnpFinder(held.finder());
    pressSearch();
    QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>("Button1").text(), QStringLiteral("Search UPnP..."),
                              kSearchTimeoutMs);

    QFile::remove(m_fixture->settingsPath());
    QVERIFY(!m_fixture->form().close());
    QVERIFY(m_fixture->form().isVisible());
    QCOMPARE(m_fixture->boxes().size(), std::size_t{1});
    QCOMPARE(m_fixture->boxes()[0].text, QStringLiteral("Searching UPnP devices! Please wait."));
    QCOMPARE(m_fixture->boxes()[0].caption, QStringLiteral("Warning"));
    QVERIFY(QFile::exists(m_fixture->settingsPath())); // written all the same

    *held.released = true;
    waitForListing();
    // No search device: the UPnP row takes the place of the empty row.
    QCOMPARE(grid().gridRowCount(), 2);
    QCOMPARE(grid().cellText(1, zeltra::kColIp), std::string("10.78.1.1"));
    QCOMPARE(child<QLabel>("Label1").text(), MainFormFixture::fromClient(QStringLiteral("1 device found!")));
    QVERIFY(m_fixture->form().close());
    QCOMPARE(m_fixture->boxes().size(), std::size_t{1});
}

void MainFormUpnpTest::detailOfAUpnpRowShowsItsDescription() {
    HeldFinder held;
    *held.released = true;
    // Two descriptions name the device's address, one does not: two dialogs, in order.
    held.found = {Axis("http://10.78.2.1/"), Axis("http://10.78.2.2/"), Axis("http://10.78.2.1:8080/setup")};
    m_fixture->form().setUpnpFinder(held.finder());
    pressSearch();
    waitForListing();
    // The device that two descriptions name is one row; the count says two devices.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColIp), (std::vector<std::string>{"10.78.2.1", "10.78.2.2"}));
    QCOMPARE(child<QLabel>("Label1").text(), MainFormFixture::fromClient(QStringLiteral("2 devices found!")));
    // The command row is the one the menu opened on.
    zeltra::test::RightClickRow(grid(), 1);
    QTRY_VERIFY(child<QMenu>("PopupMenu1").isVisible());
    QVERIFY(child<QAction>("Info1").isEnabled());
    child<QMenu>("PopupMenu1").hide();

    // What each dialog showed, in the order they opened: title, then the fields below.
    std::vector<QStringList> shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* detail = qobject_cast<zeltra::gui::TForm1*>(QApplication::activeModalWidget());
        if (detail == nullptr)
            return;
        QStringList texts{detail->windowTitle(), detail->findChild<QPushButton*>("BitBtn1")->text()};
        for (const char* name :
             {"EditPresURL", "EditManuName", "EditFriendName", "EditService", "EditParentDev"}) {
            const auto* edit = detail->findChild<QLineEdit*>(name);
            texts << (edit->isReadOnly() && edit->isEnabled() ? edit->text()
                                                              : QStringLiteral("<not copyable>"));
        }
        shown.push_back(texts);
        detail->findChild<QPushButton*>("BitBtn1")->click();
    });
    answer.start(10);
    child<QAction>("Info1").trigger();
    const QStringList common{"AXIS", "Gate camera", "Yes: 3services", "This is a topmost device"};
    QCOMPARE(shown, (std::vector<QStringList>{
                        QStringList{"Upnp Device Detail Info.", "OK", "http://10.78.2.1/"} + common,
                        QStringList{"Upnp Device Detail Info.", "OK", "http://10.78.2.1:8080/setup"} + common,
                    }));
}

QTEST_MAIN(MainFormUpnpTest)
#include "main_form_upnp_test.moc"
