// The search button of the main window against zeltra-devsim. Every search broadcasts, so this suite
// runs only inside scripts/netns-run: the window in the client namespace, the simulator in the device
// namespace ($ZELTRA_DEVNS).

#include "devsim_process.h"
#include "grid/device_grid.h"
#include "grid_clicks.h"
#include "main_form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <set>
#include <utility>

using zeltra::gui::DeviceGrid;

namespace {

// Upper bound for waitForSearchEnd; a search with the Short waits lasts about two seconds, so this
// only catches a search that never re-enables Button1.
constexpr int kSearchTimeoutMs = 30000;

// Collects an (IP, MAC) pair from each data row, skipping header row 0. Being a set, repeats
// collapse, so comparing its size with the row count shows whether an endpoint is listed twice.
std::set<std::pair<std::string, std::string>> Endpoints(const DeviceGrid& grid) {
    std::set<std::pair<std::string, std::string>> endpoints;
    for (int row = 1; row < grid.gridRowCount(); ++row)
        endpoints.emplace(grid.cellText(row, zeltra::kColIp), grid.cellText(row, zeltra::kColMac));
    return endpoints;
}

} // namespace

// init() gives each test function a new fixture and cleanup() drops it, so no window, settings
// file or recorded box carries over from one test to the next.
class MainFormSearchTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests: an empty device namespace means the suite runs outside
    // scripts/netns-run, so the whole suite is skipped rather than failing.
    void initTestCase();
    void init();
    void cleanup() { m_fixture.reset(); }

    void searchListsTheAnsweringDevicesOnceAndSelectsRowOne();
    void searchWithoutAnswerKeepsTheWindowLiveAndShowsOneEmptyRow();
    void relaySearchAsksTheRelayDevice_data();
    void relaySearchAsksTheRelayDevice();
    void fullStoreIsReportedAndItsDevicesListed();
    void relayAddressThatIsNoAddressIsRefusedBeforeSending();
    void closingDuringASearchDropsItsResult();
    void localAddressBoxHoldsNoLoopbackAddress();
    void tcpRelayOutOfReachEndsWithTheResultLine();
    void protocolBoxChoosesTheWayByItemNotCaption_data();
    void protocolBoxChoosesTheWayByItemNotCaption();
    void adaptersAreReadAgainBeforeEachSearch();
    void newSearchDropsThePreviousCount();
    void whyLinkSaysWhatTheAdapterHeardWhenNothingIsListed();
    void rightClickOpensTheMenuForTheRowUnderThePointer();

private:
    // Shortcuts to the fixture's lookup so test bodies name controls directly; Button1 is the
    // search button.
    template <class T> T& child(const char* name) const { return m_fixture->child<T>(name); }
    void pressSearch() { QTest::mouseClick(&child<QPushButton>("Button1"), Qt::LeftButton); }
    // The QTRY macro processes events while it polls, so the window keeps handling the search's
    // results; Button1 becoming enabled again marks the end.
    void waitForSearchEnd() {
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("Button1").isEnabled(), kSearchTimeoutMs);
    }
    void prepareSearch();
    void chooseRelay(const QString& address, const QString& protocol);

    std::unique_ptr<MainFormFixture> m_fixture;
};

void MainFormSearchTest::initTestCase() {
    if (DeviceNamespace().isEmpty())
        QSKIP("searches broadcast: run this suite through scripts/netns-run");
}

// open() must show the window before prepareSearch looks up its controls.
void MainFormSearchTest::init() {
    m_fixture = std::make_unique<MainFormFixture>();
    m_fixture->open();
    prepareSearch();
}

// QVERIFY returns only from this helper: the caller carries on after a failure, but Qt Test still
// records the test as failed. The same holds in chooseRelay.
void MainFormSearchTest::prepareSearch() {
    QVERIFY(m_fixture->searchFromNamespaceClientQuickly());
}

void MainFormSearchTest::chooseRelay(const QString& address, const QString& protocol) {
    // The relay choice is made with a real click so the radio button's handlers run; the check
    // confirms it took effect before the address is set.
    QTest::mouseClick(&child<QRadioButton>("RadioButton2"), Qt::LeftButton);
    QVERIFY(child<QRadioButton>("RadioButton2").isChecked());
    // setEditText only replaces the shown text, so any string, even one that is no address,
    // reaches the search exactly as typed.
    child<QComboBox>("ComboBox1").setEditText(address);
    // Picked from the list, as a user would: every way has its item.
    QComboBox& protocols = child<QComboBox>("ComboBox2");
    // findText matches the caption exactly and case-sensitively, so a missing caption fails here
    // rather than letting the search run another way.
    const int item = protocols.findText(protocol);
    QVERIFY2(item >= 0, qPrintable(protocol + QStringLiteral(" is not in the protocol list")));
    protocols.setCurrentIndex(item);
}

void MainFormSearchTest::searchListsTheAnsweringDevicesOnceAndSelectsRowOne() {
    // Bound to every address, the simulator hears the broadcast; the devices it answers with come
    // from site.json.
    DevsimProcess devsim({"--bind", "0.0.0.0", "--config", ZELTRA_E2E_DATA "/site.json"});
    pressSearch();
    waitForSearchEnd();

    const DeviceGrid& grid = child<DeviceGrid>("StringGrid1");
    QCOMPARE(grid.gridRowCount(), 8);
    std::vector<std::string> models;
    for (int row = 1; row < grid.gridRowCount(); ++row)
        models.push_back(grid.cellText(row, zeltra::kColModel));
    QCOMPARE(models, (std::vector<std::string>{"DVR-0804", "MP-2130", "MP-5320", "MP-5320", "NVR-1608",
                                               "VS-1040", "VS-2000"}));
    // Twins share a MAC at two addresses; 10.77.1.7 answered twice, and its first answer (VS-2000) wins.
    QCOMPARE(Endpoints(grid), (std::set<std::pair<std::string, std::string>>{
                                  {"10.77.1.1", "02:5A:45:10:00:01"},
                                  {"10.77.1.2", "02:5A:45:10:00:02"},
                                  {"10.77.1.3", "02:5A:45:10:00:03"},
                                  {"10.77.1.4", "02:5A:45:10:00:04"},
                                  {"10.77.1.5", "02:5A:45:10:00:05"},
                                  {"10.77.1.6", "02:5A:45:10:00:05"},
                                  {"10.77.1.7", "02:5A:45:10:00:07"},
                              }));

    // After the search the selection holds exactly grid row 1, and commandRow points at it too.
    QCOMPARE(grid.selection().selectionList().size(), std::size_t{1});
    QCOMPARE(grid.selection().selectionList().front().row, 1);
    QCOMPARE(grid.selection().commandRow(), 1);
    QCOMPARE(grid.currentRow(), 0); // the table's own selection is on grid row 1 too
    // fromClient appends the chosen local address in parentheses, giving "7 devices found!
    // (<client address>)".
    QCOMPARE(child<QLabel>("Label1").text(), MainFormFixture::fromClient(QStringLiteral("7 devices found!")));
    // The caption returns to Zeltra once the search is over; during it, it reads Searching...
    QCOMPARE(child<QPushButton>("Button1").text(), QStringLiteral("Zeltra"));
    QVERIFY(child<QPushButton>("Button2").isEnabled());
    QVERIFY(child<QPushButton>("Button3").isEnabled());
    QVERIFY(!child<QProgressBar>("SearchProgress").isVisible());
    // The hidden log must hold a UDP receive count, showing that the broadcast path ran.
    QVERIFY(m_fixture->log().contains(QLatin1String("UDP_recvCount[")));
    QVERIFY(m_fixture->boxes().empty());
}

void MainFormSearchTest::searchWithoutAnswerKeepsTheWindowLiveAndShowsOneEmptyRow() {
    // Sampled by a timer of the window thread: each tick proves the window still handles events.
    int ticks = 0;
    QStringList faults;
    QTimer sampler;
    // Captures ticks and faults by reference and does nothing while Button1 is enabled, so ticks
    // counts only samples taken during the search.
    connect(&sampler, &QTimer::timeout, this, [&] {
        if (child<QPushButton>("Button1").isEnabled())
            return;
        ++ticks;
        if (child<QPushButton>("Button1").text() != QLatin1String("Searching..."))
            faults << "Button1 reads " + child<QPushButton>("Button1").text();
        if (child<QPushButton>("Button2").isEnabled() || child<QPushButton>("Button3").isEnabled())
            faults << QStringLiteral("a button is enabled during the search");
        if (!child<QProgressBar>("SearchProgress").isVisible())
            faults << QStringLiteral("no progress shown");
    });
    // A 20 ms period gives about a hundred chances to sample over a two-second search, provided
    // the window thread stays free.
    sampler.start(20);
    pressSearch();
    // Button1 must already be disabled when the click returns, before any event loop runs, so the
    // search state is set at once.
    QVERIFY(!child<QPushButton>("Button1").isEnabled());
    waitForSearchEnd();
    sampler.stop();

    // The faults are joined with newlines so one failure message lists every violation seen, not
    // only the first.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Two quiet passes of one second each: far more than ten ticks if the window kept running.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    const DeviceGrid& grid = child<DeviceGrid>("StringGrid1");
    // A search with no answer still leaves two rows: the header and one blank data row equal to a
    // default GridRow.
    QCOMPARE(grid.gridRowCount(), 2);
    QCOMPARE(grid.row(1), zeltra::GridRow{});
    QCOMPARE(child<QLabel>("Label1").text(),
             MainFormFixture::fromClient(QStringLiteral("0 device(s) found!")));
    // With nothing listed Button2 stays disabled, while Button3 is enabled again.
    QVERIFY(!child<QPushButton>("Button2").isEnabled());
    QVERIFY(child<QPushButton>("Button3").isEnabled());
    QCOMPARE(child<QPushButton>("Button1").text(), QStringLiteral("Zeltra"));
    QCOMPARE(grid.selection().commandRow(), 1);
}

// One row per relay protocol; each name must match an item in ComboBox2, because chooseRelay picks
// it with findText.
void MainFormSearchTest::relaySearchAsksTheRelayDevice_data() {
    QTest::addColumn<QString>("protocol");
    QTest::newRow("UDP") << QStringLiteral("UDP");
    QTest::newRow("TCP") << QStringLiteral("TCP");
    QTest::newRow("HttpCmd") << QStringLiteral("HttpCmd");
}

void MainFormSearchTest::relaySearchAsksTheRelayDevice() {
    QFETCH(QString, protocol);
    // Bound to its unicast address, the relay hears no broadcast: only a request sent to it.
    const QString relay = qEnvironmentVariable("ZELTRA_DEVICE_ADDR");
    DevsimProcess devsim({"--bind", relay, "--devices", "5", "--first-ip", "10.77.1.1", "--relay-tcp",
                          "--relay-page", "--verbose"});
    chooseRelay(relay, protocol);
    pressSearch();
    waitForSearchEnd();

    const DeviceGrid& grid = child<DeviceGrid>("StringGrid1");
    QCOMPARE(grid.gridRowCount(), 6);
    std::vector<std::string> ips;
    for (int row = 1; row < grid.gridRowCount(); ++row)
        ips.push_back(grid.cellText(row, zeltra::kColIp));
    // Sorting makes the comparison depend only on which addresses appear, not on the order they
    // were listed.
    std::sort(ips.begin(), ips.end());
    QCOMPARE(ips,
             (std::vector<std::string>{"10.77.1.1", "10.77.1.2", "10.77.1.3", "10.77.1.4", "10.77.1.5"}));
    // Unlike broadcast results, the relay line carries no address suffix, so it is compared
    // without fromClient.
    QCOMPARE(child<QLabel>("Label1").text(), QStringLiteral("5 devices found!"));
    if (protocol == QLatin1String("UDP")) {
        // The relay request from the chosen local address and the discovery port.
        const QByteArray expected = "search 02 from " + qgetenv("ZELTRA_CLIENT_ADDR") + ":6667";
        QVERIFY2(devsim.log().contains(expected), expected.constData());
    }
    if (protocol == QLatin1String("HttpCmd"))
        QVERIFY(devsim.log().contains("relay page: DeviceType=ALL"));
}

void MainFormSearchTest::fullStoreIsReportedAndItsDevicesListed() {
    // kDevices exceeds the store by ten (4010 devices against 4000 slots), so the buffer must
    // fill.
    constexpr int kStorePerPass = 4000;
    constexpr int kDevices = kStorePerPass + 10;
    DevsimProcess devsim({"--bind", "0.0.0.0", "--devices", QString::number(kDevices), "--first-ip",
                          "10.77.1.1", "--spread-ms", "300"});
    pressSearch();
    waitForSearchEnd();

    // Exactly one warning box, however many passes brought more answers than fit.
    QCOMPARE(m_fixture->boxes().size(), std::size_t{1});
    const zeltra::gui::MessageBoxRequest& box = m_fixture->boxes().front();
    QCOMPARE(box.text, QStringLiteral("Receive buffer is full."));
    QCOMPARE(box.caption, QStringLiteral("Warning"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    const DeviceGrid& grid = child<DeviceGrid>("StringGrid1");
    const int listed = grid.dataRowCount();
    // Between 4000 and 4010 rows: at least the full store and at most each device once; the next
    // check proves no endpoint is repeated.
    QVERIFY2(listed >= kStorePerPass && listed <= kDevices, qPrintable(QString::number(listed)));
    QCOMPARE(Endpoints(grid).size(), static_cast<std::size_t>(listed));
    // The list holds 4,000: the line says how many more the passes brought, as the log counts them.
    const QRegularExpressionMatch logged =
        QRegularExpression(QStringLiteral("Search: (\\d+) devices beyond the first 4000 not listed"))
            .match(m_fixture->log());
    // When the log reports an overflow count, the label must end with the same number; if the log
    // reports 10, the line ends " | 10 devices beyond the first 4000 not listed". Without a log
    // match, the label is just the count line.
    const QString leftOut =
        logged.hasMatch()
            ? QStringLiteral(" | %1 devices beyond the first 4000 not listed").arg(logged.captured(1))
            : QString();
    QCOMPARE(child<QLabel>("Label1").text(),
             MainFormFixture::fromClient(QStringLiteral("%1 devices found!").arg(listed)) + leftOut);
}

void MainFormSearchTest::relayAddressThatIsNoAddressIsRefusedBeforeSending() {
    // <Customized> is no IP address, so the search must stop at validation with one warning box.
    chooseRelay(QStringLiteral("<Customized>"), QStringLiteral("UDP"));
    pressSearch();

    QCOMPARE(m_fixture->boxes().size(), std::size_t{1});
    QCOMPARE(m_fixture->boxes().front().text, QStringLiteral("Invalid IP Address - [<Customized>]"));
    QCOMPARE(m_fixture->boxes().front().caption, QStringLiteral("Warning"));
    // Button1 stays enabled and was never relabelled, so no search began.
    QVERIFY(child<QPushButton>("Button1").isEnabled());
    QVERIFY(child<QPushButton>("Button1").text() != QLatin1String("Searching..."));
    // The log must lack the ComboBox3->ItemIndex entry, which this test takes as the sign that
    // nothing after validation ran.
    QVERIFY(!m_fixture->log().contains(QLatin1String("ComboBox3->ItemIndex")));
}

void MainFormSearchTest::closingDuringASearchDropsItsResult() {
    DevsimProcess devsim({"--bind", "0.0.0.0", "--config", ZELTRA_E2E_DATA "/site.json"});
    // The settings file is removed first, so a non-empty read after destruction can only come from
    // the close during the search.
    QFile::remove(m_fixture->settingsPath());
    pressSearch();
    QVERIFY(!child<QPushButton>("Button1").isEnabled());
    // Destroying the window waits for the search thread; the result it posts must not reach a window
    // that is gone.
    m_fixture->closeAndDestroy();
    QVERIFY(!m_fixture->readSettings().isEmpty());
    // Gives a result posted late the chance to be delivered before a new window exists.
    QTest::qWait(200);

    // A new window searches as usual afterwards.
    m_fixture->open();
    prepareSearch();
    pressSearch();
    waitForSearchEnd();
    // Header plus the seven site.json devices again.
    QCOMPARE(child<DeviceGrid>("StringGrid1").gridRowCount(), 8);
}

void MainFormSearchTest::localAddressBoxHoldsNoLoopbackAddress() {
    // Nothing is found through loopback; the client side's one adapter is all there is, after the entry
    // for every adapter.
    const QComboBox& local = child<QComboBox>("ComboBox3");
    // Exactly two entries, the all-adapters entry and the client address, so no loopback or other
    // address slipped in.
    QCOMPARE(local.count(), 2);
    QCOMPARE(local.itemText(0), QStringLiteral("All adapters"));
    QCOMPARE(local.itemText(1), qEnvironmentVariable("ZELTRA_CLIENT_ADDR"));
}

void MainFormSearchTest::tcpRelayOutOfReachEndsWithTheResultLine() {
    // The first-run relay settings; this namespace has no route to 192.168.0.0.
    chooseRelay(QStringLiteral("192.168.0.0"), QStringLiteral("TCP"));
    pressSearch();
    waitForSearchEnd();

    // Why, as zeltra-cli says it.
    QCOMPARE(child<QLabel>("Label1").text(),
             QStringLiteral(
                 "0 device(s) found! | Relay device not reached: 192.168.0.0:6666: Network is unreachable"));
    QCOMPARE(child<QPushButton>("Button1").text(), QStringLiteral("Zeltra"));
    // The log keeps the socket error in its own form, with target port 6666, while the label gives
    // the same reason to the user.
    QVERIFY(
        m_fixture->log().contains(QLatin1String("CONNECT ERROR 192.168.0.0:6666: Network is unreachable")));
    // An unreachable relay is reported in the label only, never by a box.
    QVERIFY(m_fixture->boxes().empty());
}

void MainFormSearchTest::protocolBoxChoosesTheWayByItemNotCaption_data() {
    QTest::addColumn<QString>("renamedTcp"); // a caption a language might give the TCP item
    QTest::addColumn<QString>("typed");      // typed over the selected TCP item; empty: nothing typed
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("line");
    // tcp and udp are log fragments that tell which way ran; none and tcpLine are the expected
    // label lines.
    const QString tcp = QStringLiteral("CONNECT ERROR 192.168.0.0:6666");
    const QString udp = QStringLiteral("UDP_recvCount[");
    const QString none = QStringLiteral("0 device(s) found!");
    const QString tcpLine =
        none + QStringLiteral(" | Relay device not reached: 192.168.0.0:6666: Network is unreachable");
    // The renamed TCP item, still selected, runs TCP, and so does typing TCP over it; lower-case
    // tcp or unknown text runs UDP; typed HttpCmd runs the HTTP request on port 80.
    QTest::newRow("renamed item") << QStringLiteral("Flux TCP") << QString() << tcp << tcpLine;
    QTest::newRow("typed TCP") << QStringLiteral("Flux TCP") << QStringLiteral("TCP") << tcp << tcpLine;
    QTest::newRow("typed tcp") << QString() << QStringLiteral("tcp") << udp << none;
    QTest::newRow("typed other") << QString() << QStringLiteral("Relay") << udp << none;
    QTest::newRow("typed HttpCmd")
        << QString() << QStringLiteral("HttpCmd")
        << QStringLiteral("GET 192.168.0.0:80/device.get?DeviceType=ALL: connect failed")
        << none + QStringLiteral(" | Relay device not reached: 192.168.0.0: Network is unreachable");
}

void MainFormSearchTest::protocolBoxChoosesTheWayByItemNotCaption() {
    QFETCH(QString, renamedTcp);
    QFETCH(QString, typed);
    QFETCH(QString, logged);
    QFETCH(QString, line);
    // No route to 192.168.0.0 here: every way ends quickly, and its log line tells which way ran.
    chooseRelay(QStringLiteral("192.168.0.0"), QStringLiteral("TCP"));
    QComboBox& protocols = child<QComboBox>("ComboBox2");
    // Renaming the selected item changes its caption but not which item is current, and the search
    // must follow the item.
    if (!renamedTcp.isEmpty())
        protocols.setItemText(protocols.currentIndex(), renamedTcp);
    // setEditText changes only the shown text; the current index stays on the TCP item.
    if (!typed.isEmpty())
        protocols.setEditText(typed);
    pressSearch();
    waitForSearchEnd();

    // On failure the whole log is printed, to show which way actually ran.
    QVERIFY2(m_fixture->log().contains(logged), qPrintable(m_fixture->log()));
    QCOMPARE(child<QLabel>("Label1").text(), line);
    QVERIFY(child<QPushButton>("Button3").isEnabled());
    QVERIFY(m_fixture->boxes().empty());
}

void MainFormSearchTest::adaptersAreReadAgainBeforeEachSearch() {
    // An address the box listed at start and that is gone now (TEST-NET-1: no adapter holds it).
    QComboBox& local = child<QComboBox>("ComboBox3");
    local.addItem(QStringLiteral("192.0.2.1"));
    local.setCurrentIndex(local.count() - 1);
    pressSearch();
    waitForSearchEnd();

    // After the search the stale item is gone and the selection has moved to the client address,
    // which the label also names.
    QCOMPARE(local.findText(QStringLiteral("192.0.2.1")), -1);
    QCOMPARE(local.currentText(), qEnvironmentVariable("ZELTRA_CLIENT_ADDR"));
    QCOMPARE(child<QLabel>("Label1").text(),
             QStringLiteral("0 device(s) found! (%1)").arg(qEnvironmentVariable("ZELTRA_CLIENT_ADDR")));
    QCOMPARE(child<QPushButton>("Button1").text(), QStringLiteral("Zeltra"));
    QVERIFY(m_fixture->boxes().empty());
}

void MainFormSearchTest::newSearchDropsThePreviousCount() {
    {
        // The braces scope the simulator to the first search; the second search expects no device,
        // as the final check shows.
        DevsimProcess devsim({"--bind", "0.0.0.0", "--config", ZELTRA_E2E_DATA "/site.json"});
        pressSearch();
        waitForSearchEnd();
        QCOMPARE(child<QLabel>("Label1").text(),
                 MainFormFixture::fromClient(QStringLiteral("7 devices found!")));
    }
    pressSearch();
    QVERIFY(!child<QPushButton>("Button1").isEnabled());
    // Pressing Search empties the grid and the label at once, before any answer can arrive.
    QCOMPARE(child<DeviceGrid>("StringGrid1").dataRowCount(), 0);
    QCOMPARE(child<QLabel>("Label1").text(), QString());
    // A language switch during the search has no count to show either.
    child<QComboBox>("ComboBox4").setCurrentIndex(1);
    QCOMPARE(child<QLabel>("Label1").text(), QString());
    waitForSearchEnd();
    QCOMPARE(child<QLabel>("Label1").text(),
             MainFormFixture::fromClient(QStringLiteral("0 appareil trouvé\u00A0!")));
}

void MainFormSearchTest::whyLinkSaysWhatTheAdapterHeardWhenNothingIsListed() {
    QPushButton& why = child<QPushButton>("WhyLink");
    const QString client = qEnvironmentVariable("ZELTRA_CLIENT_ADDR");
    pressSearch();
    // The link stays hidden while a search runs.
    QVERIFY(!why.isVisible());
    waitForSearchEnd();
    QVERIFY(why.isVisible());
    QTest::mouseClick(&why, Qt::LeftButton);
    // One click shows one box; with no simulator the adapter sent two queries and heard nothing.
    QCOMPARE(m_fixture->boxes().size(), std::size_t{1});
    QCOMPARE(m_fixture->boxes().back().caption, QStringLiteral("Why?"));
    QCOMPARE(m_fixture->boxes().back().text, client + QStringLiteral(": 2 queries sent, 0 datagrams heard"));

    // The lines are told in the language shown when the link is opened.
    child<QComboBox>("ComboBox4").setCurrentIndex(1);
    QTest::mouseClick(&why, Qt::LeftButton);
    QCOMPARE(m_fixture->boxes().back().caption, QStringLiteral("Pourquoi ?"));
    QCOMPARE(m_fixture->boxes().back().text,
             client + QStringLiteral(" : 2 requêtes envoyées, 0 datagramme reçu"));

    // Once devices answer, the link stays hidden both during and after the search.
    DevsimProcess devsim({"--bind", "0.0.0.0", "--config", ZELTRA_E2E_DATA "/site.json"});
    pressSearch();
    QVERIFY(!why.isVisible());
    waitForSearchEnd();
    QCOMPARE(child<DeviceGrid>("StringGrid1").dataRowCount(), 7);
    QVERIFY(!why.isVisible());
}

void MainFormSearchTest::rightClickOpensTheMenuForTheRowUnderThePointer() {
    DevsimProcess devsim({"--bind", "0.0.0.0", "--config", ZELTRA_E2E_DATA "/site.json"});
    pressSearch();
    waitForSearchEnd();
    DeviceGrid& grid = child<DeviceGrid>("StringGrid1");
    QCOMPARE(grid.selection().commandRow(), 1);
    QMenu& menu = child<QMenu>("PopupMenu1");

    // Row 2 is the camera "Lobby"; row 1, selected by the search, a DVR.
    QCOMPARE(grid.cellText(2, zeltra::kColName), std::string("Lobby"));
    // RightClickRow clicks the given grid row; the selection and commandRow must then move to it.
    zeltra::test::RightClickRow(grid, 2);
    QTRY_VERIFY(menu.isVisible());
    QCOMPARE(grid.selection().commandRow(), 2);
    QCOMPARE(grid.selection().selectionList().size(), std::size_t{1});
    QCOMPARE(grid.selection().selectionList().front().row, 2);

    QString detailIp;
    // A zero-delay timer fires inside the modal dialog's event loop, if Info1 opens one, reads
    // EditIP and closes the dialog so trigger() can return.
    QTimer::singleShot(0, this, [&detailIp] {
        QWidget* detail = QApplication::activeModalWidget();
        if (detail == nullptr)
            return;
        if (const auto* ip = detail->findChild<QLineEdit*>(QStringLiteral("EditIP")))
            detailIp = ip->text();
        detail->close();
    });
    menu.hide();
    child<QAction>("Info1").trigger();
    QCOMPARE(detailIp, QStringLiteral("10.77.1.1"));

    // The recorder in row 5: the menu follows the row pointed at, not the one selected before.
    zeltra::test::RightClickRow(grid, 5);
    QTRY_VERIFY(menu.isVisible());
    QCOMPARE(grid.cellText(5, zeltra::kColProject), std::string("NVR"));
    // The menu depends on the row's device: for the NVR row RestartDevice1 is offered and
    // FactoryDefault1 is hidden.
    QVERIFY(child<QAction>("RestartDevice1").isVisible());
    QVERIFY(!child<QAction>("FactoryDefault1").isVisible());
    menu.hide();
}

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot above, with init
// and cleanup around each test.
QTEST_MAIN(MainFormSearchTest)
#include "main_form_search_test.moc"
