// The device commands of the main window against zeltra-devsim's web servers: "Get FW Ver.", Restart
// Device and Factory Default with their sign-in, the command menu's rules and browsing. The devices are
// found by a search, which broadcasts, so the suite runs only inside scripts/netns-run with the
// devices' addresses (10.77.3.1 to 10.77.3.4) on the device side.

#include "common/file_chooser_service.h"
#include "devsim_process.h"
#include "dialogs/group_ip_setup_form.h"
#include "dialogs/info_form.h"
#include "dialogs/net_form.h"
#include "dialogs/progress_bar_form.h"
#include "dialogs/sign_in_form.h"
#include "dialogs/software_upgrade_form.h"
#include "grid/device_grid.h"
#include "grid_clicks.h"
#include "main_form_fixture.h"
#include "modal_answer.h"
#include "saved_report.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>

using zeltra::gui::DeviceGrid;
using namespace zeltra::test;
using zeltra::gui::TFormInfo;
using zeltra::gui::TGroupIpSetupForm;
using zeltra::gui::TNetForm;
using zeltra::gui::TProgressBarForm;
using zeltra::gui::TSignInForm;
using zeltra::gui::TSoftwareUpgradeForm;

namespace {

// Upper bound search() gives the search button (Button1) to turn enabled again after a click;
// QTRY_VERIFY_WITH_TIMEOUT polls, so a quicker search returns as soon as the button is back.
constexpr int kSearchTimeoutMs = 30000;
// Upper bound waitForCommandEnd() gives Button2 to come back enabled after a device command; it
// leaves ample room for the guarded device's 1.5 s answer delay set in kSite.
constexpr int kCommandTimeoutMs = 30000;

// Sorted by model, the rows come in this order: Lobby, Guarded, Recorder, Server. Lobby reads what it is
// sent at 2 MiB/s, so that an image of a few MiB takes a while; the recorder takes network settings
// without the account.
constexpr const char* kSite = R"({"devices": [
  {"ip": "10.77.3.1", "model": "MP-2130", "proj": "MegaPixelCamera", "name": "Lobby",
   "mac": "02:5A:45:30:00:01", "firmware": "V2.4.1-cam", "link_kib_per_s": 2048},
  {"ip": "10.77.3.2", "model": "NVR-1608", "proj": "NVR", "name": "Recorder",
   "mac": "02:5A:45:30:00:02", "firmware": "V3.0.7-nvr", "idpw": "0"},
  {"ip": "10.77.3.3", "model": "VS-1040", "proj": "VDS", "name": "Server",
   "mac": "02:5A:45:30:00:03", "firmware": "V1.2.0-vds", "idpw": "1"},
  {"ip": "10.77.3.4", "model": "MP-5320", "proj": "MegaPixelCamera", "name": "Guarded",
   "mac": "02:5A:45:30:00:04", "password": "not-the-default", "slow_ms": 1500}
]})";
// The four addresses of kSite. Tests find rows through rowOf() by these rather than by row number,
// because the grid sorts by model (Lobby, Guarded, Recorder, Server), which is not the order the
// site lists them in.
constexpr const char* kLobby = "10.77.3.1";
constexpr const char* kRecorder = "10.77.3.2";
constexpr const char* kServer = "10.77.3.3";
constexpr const char* kGuarded = "10.77.3.4";

using SignInAnswer = ModalAnswer<TSignInForm>;

// Answer for a SignInAnswer that presses the login button without typing. It signs in with
// whatever the dialog was prefilled with; cancelledSignInReenablesTheButtonAtOnce shows that
// prefill is Admin / 8642.
void Confirm(TSignInForm& form) {
    form.LoginBtnClick();
}

// What the sign-in dialog showed when it opened.
struct SignInPrefill {
    QString user;
    QString password;
    bool rememberMe = false;
    // Text of the dialog's Label3, compared against the prompt wording.
    QString prompt;
    QString device; // ServerLabel: the one device the account is for
};

// Looks each widget up by its object name and dereferences the result at once. Renaming one of
// these widgets in the sign-in dialog therefore means changing its name here too.
SignInPrefill ReadPrefill(const TSignInForm& form) {
    return {form.findChild<QLineEdit*>("IDEdit")->text(), form.findChild<QLineEdit*>("PWEdit")->text(),
            form.findChild<QCheckBox*>("RememberMeBox")->isChecked(),
            form.findChild<QLabel*>("Label3")->text(), form.findChild<QLabel*>("ServerLabel")->text()};
}

} // namespace

// Receives the addresses QDesktopServices is asked to open.
class UrlCatcher final : public QObject {
    Q_OBJECT

public:
    // Every URL handed to the handler, as text, in the order it was opened. The browse test
    // compares the whole list, so it also catches an extra or repeated open.
    QStringList urls;

public slots:
    // QDesktopServices::setUrlHandler calls this slot by its name, given as the string "openUrl"
    // in the browse test. Renaming the slot breaks that lookup.
    void openUrl(const QUrl& url) { urls << url.toString(); }
};

// Qt Test runs each private slot below as a test function. initTestCase runs once and init/cleanup
// run around every test function, so each test gets a fresh main window. The simulator process is
// shared by all of them unless a test restarts it.
class MainFormCommandsTest final : public QObject {
    Q_OBJECT

private slots:
    // Skips the whole suite outside a device network namespace; otherwise it starts the shared
    // simulator once for all test functions.
    void initTestCase();
    // Destroying the DevsimProcess ends the simulator after the last test function.
    void cleanupTestCase() { m_devsim.reset(); }
    // Opens a new main window at a fixed 1000×500 size before every test function. A QVERIFY
    // failure here fails that test function before its body runs.
    void init();
    // Destroys the window after each test function, so no selection, sign-in account or grid
    // content carries into the next one.
    void cleanup() { m_fixture.reset(); }

    void versionQueryFillsEveryRowAndKeepsTheOrder();
    void cancelledSignInReenablesTheButtonAtOnce();
    void restartRebootsACameraAndAnNvrWithDigest();
    void factoryDefaultUsesTheAccountKeptAtSignIn();
    void menuFollowsTheCommandRowsDevice();
    void theKeysChooseTheRowTheMenuAndTheCommandAreFor();
    void threeSelectedRowsTurnItemThreeIntoBatch();
    void browseOpensTheDevicePageButNotFromTheTitleRow();
    void detailShowsTheCommandRowsRecord();
    void closingDuringACommandWaitsForItsWorkers();
    void upgradeOfSeveralDevicesFillsEveryStatusAndWarnsOnce();
    void upgradeWhereEveryDeviceFailsShowsNoRebootNotice();
    void cancelledUpgradeConfirmationClearsTheSelectionAndOpensNothing();
    void factoryDefaultSkipsTheRecorderAndTheVideoServerOfTheSelection();
    void upgradeSkipsTheRecorderOfTheSelection();
    void upgradeShowsEachDevicesStateAndTheBytesSentAsItGoes();
    void saveReportWritesTheLastRunOfEachDevice();
    void theVersionReadBackAfterTheUpgradeShowsInTheDevicesRow();
    void networkSetupMovesTheDevicesRowInsteadOfAddingOne();
    void theFrenchWindowSaysTheDevicesWordsInFrench();

private:
    // Selects the devices (the last one the command row) and runs Software Upgrade from the menu with the
    // file the file dialog is answered with (11 bytes, or imageMiB of them), the version check as asked;
    // returns each listed device's status, by IP.
    QMap<QString, QString> upgradeSelected(const std::vector<const char*>& ips, const QString& password,
                                           bool verify = false, int imageMiB = 0);
    // Lobby is clicked first and Guarded is ctrl-clicked last, so Guarded becomes the command row
    // the menu is opened on.
    QMap<QString, QString> upgradeBothCameras(const QString& password) {
        return upgradeSelected({kLobby, kGuarded}, password);
    }
    // Saves the report through SaveReportBtn into m_data under the given name and returns the
    // lines that SavedReportLines reads back from that file.
    QStringList savedReport(const QString& name) {
        return SavedReportLines(child<QPushButton>("SaveReportBtn"), m_data.filePath(name));
    }
    // The devices' lines in the log since the given size of it.
    QByteArray devsimLogSince(qsizetype size) { return m_devsim->log().mid(size); }
    // Counts the recorded message boxes that carry the upgrade's reboot warning; two tests use it
    // to tell one warning from none.
    int rebootNotices() const;
    // Finds a widget or action of the fixture's window by object name; every name used in the
    // tests goes through here.
    template <class T> T& child(const char* name) const { return m_fixture->child<T>(name); }
    DeviceGrid& grid() const { return child<DeviceGrid>("StringGrid1"); }
    QAction& action(const char* name) const { return child<QAction>(name); }
    void search();
    // Row of the grid whose IP cell equals ip. It stops the whole run with qFatal if no row shows
    // that address.
    int rowOf(const char* ip) const;
    // Holds Control around a click so the grid adds the row to the selection instead of replacing
    // it.
    void ctrlClick(int row);
    // Right click on the row, as the user opens PopupMenu1; the menu stays open until closeMenu().
    void openMenuOn(int row);
    // Hides the menu without choosing an item. The tests then trigger actions directly, and those
    // actions keep the visibility and command row that were set when the menu opened.
    void closeMenu() { child<QMenu>("PopupMenu1").hide(); }
    // Button2 is disabled while a device command runs (versionQueryFillsEveryRowAndKeepsTheOrder
    // checks this), so its return to enabled marks the end of the run.
    void waitForCommandEnd() {
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("Button2").isEnabled(), kCommandTimeoutMs);
    }
    // True if the simulator's log holds a successful HTTP request to ip for path.
    bool devsimAnswered(const char* ip, const char* path);
    // A fresh simulator of the site (the suite's own unless given): every device back at its address.
    void startDevsim(const QByteArray& site = kSite);

    // Temporary directory for the site file, the upgrade image and the saved reports; it lives as
    // long as the test object.
    QTemporaryDir m_data;
    QString m_fileFilter; // what the last upgrade's file dialog offered
    // The simulator shared by all test functions; startDevsim() replaces it, and cleanupTestCase
    // ends it.
    std::unique_ptr<DevsimProcess> m_devsim;
    // Recreated by init() and destroyed by cleanup() for every test function.
    std::unique_ptr<MainFormFixture> m_fixture;
};

// A QSKIP in initTestCase skips every test function of the suite, not just one.
void MainFormCommandsTest::initTestCase() {
    if (DeviceNamespace().isEmpty())
        QSKIP("searches broadcast: run this suite through scripts/netns-run");
    startDevsim();
}

// The old process is reset first so that it has ended before the new one binds the same device
// addresses. The site JSON is written into m_data and passed with --config; --verbose supplies the
// per-request log lines that devsimAnswered() and devsimLogSince() search.
void MainFormCommandsTest::startDevsim(const QByteArray& site) {
    m_devsim.reset();
    m_devsim = std::make_unique<DevsimProcess>(
        QStringList{"--bind", "0.0.0.0", "--http", "--verbose", "--config", WriteSiteFile(m_data, site)},
        170);
}

// searchFromNamespaceClientQuickly() must succeed, or the test function fails before its body
// runs.
void MainFormCommandsTest::init() {
    m_fixture = std::make_unique<MainFormFixture>();
    m_fixture->open().resize(1000, 500);
    QVERIFY(m_fixture->searchFromNamespaceClientQuickly());
}

// Runs a search from the window and waits for Button1 to come back enabled. It then requires all
// four devices in model order, which is the row order the tests' column lists assume.
void MainFormCommandsTest::search() {
    QTest::mouseClick(&child<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("Button1").isEnabled(), kSearchTimeoutMs);
    QCOMPARE(ColumnTexts(grid(), zeltra::kColModel),
             (std::vector<std::string>{"MP-2130", "MP-5320", "NVR-1608", "VS-1040"}));
    // After a search that found devices, the version command is available.
    QVERIFY(child<QPushButton>("Button2").isEnabled());
}

// Starts at row 1 because row 0 is the title row, as browseOpensTheDevicePageButNotFromTheTitleRow
// confirms through lastReleaseRow() == 0.
int MainFormCommandsTest::rowOf(const char* ip) const {
    for (int row = 1; row < grid().gridRowCount(); ++row) {
        if (grid().cellText(row, zeltra::kColIp) == ip)
            return row;
    }
    qFatal("no row shows %s", ip);
}

// The Control key is both pressed and passed as the click's modifier, so the grid sees Control
// whether it reads the event's modifiers or the keyboard state.
void MainFormCommandsTest::ctrlClick(int row) {
    QTest::keyPress(&grid(), Qt::Key_Control);
    ClickRow(grid(), row, Qt::ControlModifier);
    QTest::keyRelease(&grid(), Qt::Key_Control);
}

// A QVERIFY failure here only leaves this helper: the test is marked failed, but the caller's code
// goes on running.
void MainFormCommandsTest::openMenuOn(int row) {
    RightClickRow(grid(), row);
    QVERIFY(child<QMenu>("PopupMenu1").isVisible());
}

bool MainFormCommandsTest::devsimAnswered(const char* ip, const char* path) {
    const QByteArray prefix = QByteArray(" http ") + ip + ":";
    const QList<QByteArray> lines = m_devsim->log().split('\n');
    return std::ranges::any_of(lines, [&](const QByteArray& line) {
        return line.contains(prefix) && line.contains(QByteArray(" ") + path) && line.contains("-> 200");
    });
}

// The guarded camera answers 1.5 s late, so the checks before waitForCommandEnd() see the run
// still in progress. While it runs, a click on a column title is ignored; afterwards the same
// click sorts.
void MainFormCommandsTest::versionQueryFillsEveryRowAndKeepsTheOrder() {
    search();
    QPushButton& button = child<QPushButton>("Button2");
    // The answer is installed before the click because the modal sign-in dialog opens and is
    // answered inside mouseClick.
    SignInAnswer answer(Confirm);
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(answer.seen());

    // The guarded device answers after 1.5 s: the run is still going.
    QCOMPARE(button.text(), QStringLiteral("Getting Ver..."));
    QVERIFY(!button.isEnabled());
    QVERIFY(!child<QPushButton>("Button1").isEnabled());
    QVERIFY(!child<QPushButton>("Button3").isEnabled());
    QVERIFY(grid().deviceOperationRunning());
    // The name title clicked mid-run: the sort stays on the model column and the rows keep their
    // order.
    ClickTitle(grid(), zeltra::kColName);
    QCOMPARE(grid().sortColumn(), int(zeltra::kColModel));
    QCOMPARE(ColumnTexts(grid(), zeltra::kColModel),
             (std::vector<std::string>{"MP-2130", "MP-5320", "NVR-1608", "VS-1040"}));

    waitForCommandEnd();
    // The line break the devices end their versions with is no part of the version.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColFirmware),
             (std::vector<std::string>{"V2.4.1-cam", "Unauthorized", "V3.0.7-nvr", "V1.2.0-vds"}));
    QCOMPARE(button.text(), QStringLiteral("Get FW Ver."));
    QVERIFY(child<QPushButton>("Button1").isEnabled());
    QVERIFY(child<QPushButton>("Button3").isEnabled());
    QVERIFY(!grid().deviceOperationRunning());
    // A version query finishes without any message box.
    QVERIFY(m_fixture->boxes().empty());
    // Once the run is over, the same title click does sort by name.
    ClickTitle(grid(), zeltra::kColName);
    QCOMPARE(grid().sortColumn(), int(zeltra::kColName));
}

// The sign-in is cancelled twice to show that nothing typed or ticked before Cancel is kept for
// the next opening. Both times the dialog opens with Admin / 8642, and no request reaches any
// device.
void MainFormCommandsTest::cancelledSignInReenablesTheButtonAtOnce() {
    search();
    const qsizetype logStart = m_devsim->log().size();
    QPushButton& button = child<QPushButton>("Button2");
    std::vector<SignInPrefill> prefills;
    // Starts true, so a callback that never ran would leave it true and fail the check below.
    bool enabledDuringSignIn = true;
    for (int time = 0; time < 2; ++time) {
        SignInAnswer answer([&](TSignInForm& form) {
            prefills.push_back(ReadPrefill(form));
            enabledDuringSignIn = button.isEnabled();
            // What is typed before Cancel is not kept, nor the box ticked.
            form.findChild<QLineEdit*>("IDEdit")->setText("installer");
            form.findChild<QCheckBox*>("RememberMeBox")->setChecked(true);
            QTest::mouseClick(form.findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(answer.seen());
        QVERIFY(!enabledDuringSignIn);
        QVERIFY(button.isEnabled());
        QCOMPARE(button.text(), QStringLiteral("Get FW Ver."));
        QVERIFY(!grid().deviceOperationRunning());
    }

    QCOMPARE(prefills.size(), std::size_t{2});
    for (const SignInPrefill& prefill : prefills) {
        QCOMPARE(prefill.user, QStringLiteral("Admin"));
        QCOMPARE(prefill.password, QStringLiteral("8642"));
        QVERIFY(!prefill.rememberMe);
        QCOMPARE(prefill.prompt, QStringLiteral("Please Insert the ID/PW:"));
        QCOMPARE(prefill.device, QStringLiteral("4 devices")); // every row
    }
    // Gives any request that was wrongly sent 300 ms to reach the simulator's log before the log
    // and the grid are checked.
    QTest::qWait(300);
    // Four empty strings: no row received a firmware text.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColFirmware), std::vector<std::string>(4));
    const QByteArray requests = devsimLogSince(logStart);
    QVERIFY2(!requests.contains(" http "), requests.constData());
}

// Lobby, a camera, is restarted through restart.cgi and the recorder through config.set?REBOOT,
// and not the other way round. Only the two selected rows get "Reboot OK"; the others stay empty.
void MainFormCommandsTest::restartRebootsACameraAndAnNvrWithDigest() {
    search();
    ClickRow(grid(), rowOf(kLobby));
    ctrlClick(rowOf(kRecorder));
    // The menu is opened on the recorder's row and closed again, which makes that row the command
    // row before the action is triggered.
    openMenuOn(rowOf(kRecorder));
    closeMenu();
    SignInPrefill prefill;
    SignInAnswer answer([&prefill](TSignInForm& form) {
        prefill = ReadPrefill(form);
        Confirm(form);
    });
    action("RestartDevice1").trigger();
    QVERIFY(answer.seen());
    // With more than one row selected, the sign-in names a device count instead of one device.
    QCOMPARE(prefill.device, QStringLiteral("2 devices"));
    QVERIFY(grid().deviceOperationRunning());
    waitForCommandEnd();

    // The only box is the restart warning, captioned "Warning".
    QCOMPARE(m_fixture->boxes().size(), std::size_t{1});
    QVERIFY(m_fixture->boxes().front().text.startsWith(
        QLatin1String("The cameras will require 5~10 mins to reboot if the restart process")));
    QCOMPARE(m_fixture->boxes().front().caption, QStringLiteral("Warning"));
    QCOMPARE(grid().cellText(rowOf(kLobby), zeltra::kColFirmware), "Reboot OK");
    QCOMPARE(grid().cellText(rowOf(kRecorder), zeltra::kColFirmware), "Reboot OK");
    QCOMPARE(grid().cellText(rowOf(kServer), zeltra::kColFirmware), "");
    QCOMPARE(grid().cellText(rowOf(kGuarded), zeltra::kColFirmware), "");
    QVERIFY(devsimAnswered(kLobby, "/cgi-bin/admin/restart.cgi"));
    QVERIFY(devsimAnswered(kRecorder, "/auth/config.set?REBOOT"));
    QVERIFY(!devsimAnswered(kRecorder, "/cgi-bin/admin/restart.cgi"));
    QVERIFY(!grid().deviceOperationRunning());
}

// For one selected device the sign-in names it as model, two spaces and IP. The password typed
// here and the ticked remember box are what the next command's sign-in opens with.
void MainFormCommandsTest::factoryDefaultUsesTheAccountKeptAtSignIn() {
    search();
    ClickRow(grid(), rowOf(kGuarded));
    openMenuOn(rowOf(kGuarded));
    closeMenu();
    SignInPrefill forOneDevice;
    SignInAnswer answer([&forOneDevice](TSignInForm& form) {
        forOneDevice = ReadPrefill(form);
        form.findChild<QLineEdit*>("PWEdit")->setText(QStringLiteral("not-the-default"));
        form.findChild<QCheckBox*>("RememberMeBox")->setChecked(true);
        form.LoginBtnClick();
    });
    action("FactoryDefault1").trigger();
    QVERIFY(answer.seen());
    waitForCommandEnd();

    QCOMPARE(m_fixture->boxes().size(), std::size_t{1});
    QCOMPARE(forOneDevice.device, QStringLiteral("MP-5320  ") + QLatin1String(kGuarded));
    QVERIFY(m_fixture->boxes().front().text.contains(QLatin1String("factory default process")));
    // Only Guarded, the second row, was reset.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColFirmware), (std::vector<std::string>{"", "Default OK", "", ""}));

    // The next command opens with the account just confirmed.
    SignInPrefill prefill;
    SignInAnswer next([&](TSignInForm& form) {
        prefill = ReadPrefill(form);
        // Rejected, so this second sign-in sends nothing to any device.
        form.reject();
    });
    QTest::mouseClick(&child<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(next.seen());
    QCOMPARE(prefill.user, QStringLiteral("Admin"));
    QCOMPARE(prefill.password, QStringLiteral("not-the-default"));
    QVERIFY(prefill.rememberMe);
}

// Each case clicks a row, opens the menu on it and checks which items are visible and enabled for
// that kind of device: camera, recorder, video server, or a row made to look like UPnP.
void MainFormCommandsTest::menuFollowsTheCommandRowsDevice() {
    search();
    struct Case {
        const char* ip;
        bool upnp; // the row's MAC and netmask cells say "NULL", as UPnP rows do
        bool restart, factoryDefault;
    };
    // The UPnP row comes last: it rewrites the cells of the camera's row.
    const Case cases[] = {
        {kLobby, false, true, true},
        {kRecorder, false, true, false},
        {kServer, false, false, false},
        {kLobby, true, false, false},
    };
    // Lobby shows restart and factory default; the recorder shows restart only; the server shows
    // neither; the UPnP-looking Lobby row shows neither.
    for (const Case& c : cases) {
        const int row = rowOf(c.ip);
        // setCell rewrites the grid row in place for the rest of the test, which is why this case
        // runs last.
        if (c.upnp) {
            grid().setCell(row, zeltra::kColMac, "NULL");
            grid().setCell(row, zeltra::kColNetmask, "NULL");
        }
        ClickRow(grid(), row);
        openMenuOn(row);
        const QString where = QStringLiteral("%1%2").arg(c.ip, c.upnp ? " (UPnP)" : "");
        // Network setup is shown for every device, greyed for a UPnP row. The uploads go with factory
        // default.
        QVERIFY2(action("NetworkSetup1").isVisible(), qPrintable(where));
        QVERIFY2(action("NetworkSetup1").isEnabled() == !c.upnp, qPrintable(where));
        // The upload items are visible exactly when Factory Default is.
        for (const char* item : {"SoftwareUpgrade1", "ConfigFileUpload1"})
            QVERIFY2(action(item).isVisible() == c.factoryDefault, qPrintable(where + " " + item));
        QVERIFY2(action("RestartDevice1").isVisible() == c.restart, qPrintable(where));
        QVERIFY2(action("FactoryDefault1").isVisible() == c.factoryDefault, qPrintable(where));
        QVERIFY2(action("Info1").isVisible() && action("Info1").isEnabled(), qPrintable(where));
        QVERIFY2(action("Browser1").isVisible() && action("Browser1").isEnabled(), qPrintable(where));
        // Qt reports hidden actions as disabled, so only the shown ones can be asked.
        QVERIFY2(!c.restart || action("RestartDevice1").isEnabled(), qPrintable(where));
        QVERIFY2(!c.factoryDefault || action("FactoryDefault1").isEnabled(), qPrintable(where));
        // With a single row selected, the item keeps its single-device text;
        // threeSelectedRowsTurnItemThreeIntoBatch covers the batch text.
        QCOMPARE(action("NetworkSetup1").text(), QStringLiteral("Network Setup"));
        closeMenu();
    }
}

// Each case starts on Lobby's row and moves the grid's cursor by keys alone to the recorder's row,
// then opens the menu with the Menu key. The restart is rejected in the first case and confirmed
// in the last, so exactly one restart reaches the recorder and none reaches Lobby.
void MainFormCommandsTest::theKeysChooseTheRowTheMenuAndTheCommandAreFor() {
    search();
    const qsizetype logStart = m_devsim->log().size();
    // From the camera's row to the recorder's, by keys that move the grid's own cursor; the menu opened
    // from the keyboard. Only the last restart is signed in to and sent.
    const struct {
        const char* way;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    } cases[] = {
        {"Tab", std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>(14, {Qt::Key_Tab, {}})},
        {"Ctrl+End, Shift+Tab",
         [] {
             // Ctrl+End moves to the last cell, then eight Shift+Tab presses move back to the
             // recorder's row.
             std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys(
                 8, {Qt::Key_Backtab, Qt::ShiftModifier});
             keys.insert(keys.begin(), {Qt::Key_End, Qt::ControlModifier});
             return keys;
         }()},
    };
    for (const auto& c : cases) {
        // Compares addresses to tell whether this is the last element of cases.
        const bool last = &c == &cases[std::size(cases) - 1];
        ClickRow(grid(), rowOf(kLobby));
        for (const auto& [key, modifiers] : c.keys)
            TypeKey(grid(), key, modifiers);
        // The Menu key opens PopupMenu1 for the row under the cursor, not for the row clicked
        // first.
        TypeKey(grid(), Qt::Key_Menu);
        QVERIFY2(child<QMenu>("PopupMenu1").isVisible(), c.way);
        // Built for the recorder: restart, but no factory default.
        QVERIFY2(action("RestartDevice1").isVisible() && !action("FactoryDefault1").isVisible(), c.way);
        closeMenu();
        SignInPrefill prefill;
        SignInAnswer answer([&prefill, last](TSignInForm& form) {
            prefill = ReadPrefill(form);
            if (last)
                Confirm(form);
            else
                form.reject();
        });
        action("RestartDevice1").trigger();
        QVERIFY2(answer.seen(), c.way);
        // The confirmation and the sign-in name the recorder.
        QVERIFY2(m_fixture->boxes().back().text.endsWith(
                     QLatin1String("\n\nThe command goes to these devices:\nNVR-1608  10.77.3.2")),
                 qPrintable(m_fixture->boxes().back().text));
        QCOMPARE(prefill.device, QStringLiteral("NVR-1608  ") + QLatin1String(kRecorder));
    }
    waitForCommandEnd();
    // Only the recorder, the third row, was restarted.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColFirmware), (std::vector<std::string>{"", "", "Reboot OK", ""}));
    QVERIFY(devsimAnswered(kRecorder, "/auth/config.set?REBOOT"));
    const QByteArray requests = devsimLogSince(logStart);
    // Nothing went to Lobby, the row clicked at the start of each case.
    QVERIFY2(!requests.contains(" http 10.77.3.1:"), requests.constData());
}

// With three rows selected, the network item becomes the batch setup, and Info and Browser are
// disabled because they are for one device. A plain click that leaves one row selected restores
// both.
void MainFormCommandsTest::threeSelectedRowsTurnItemThreeIntoBatch() {
    search();
    ClickRow(grid(), 1);
    ctrlClick(2);
    ctrlClick(3);
    QCOMPARE(grid().selection().selectionList().size(), std::size_t{3});
    openMenuOn(3);
    QCOMPARE(action("NetworkSetup1").text(), QStringLiteral("Batch Network Setup"));
    QVERIFY(!action("Info1").isEnabled());
    QVERIFY(!action("Browser1").isEnabled());
    closeMenu();

    // A plain click replaces the three-row selection with one row.
    ClickRow(grid(), 2);
    openMenuOn(2);
    QCOMPARE(action("NetworkSetup1").text(), QStringLiteral("Network Setup"));
    QVERIFY(action("Info1").isEnabled());
    closeMenu();
}

// UrlCatcher takes http URLs in place of a browser. The scope guard removes it on any return,
// including after a failed check.
void MainFormCommandsTest::browseOpensTheDevicePageButNotFromTheTitleRow() {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
    search();
    ClickRow(grid(), rowOf(kLobby));
    openMenuOn(rowOf(kLobby));
    closeMenu();
    action("Browser1").trigger();
    // The page is the device's IP on port 80.
    QCOMPARE(catcher.urls, QStringList{"http://10.77.3.1:80"});

    // A double click arrives as a click, the double-click press and its release.
    ClickRow(grid(), rowOf(kRecorder));
    // Lobby's row is clicked, then the recorder's row is clicked and double-clicked; the double
    // click opens the recorder's page.
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, CellCenter(grid(), rowOf(kRecorder)));
    QTest::mouseRelease(grid().viewport(), Qt::LeftButton, {}, CellCenter(grid(), rowOf(kRecorder)));
    QCOMPARE(catcher.urls, (QStringList{"http://10.77.3.1:80", "http://10.77.3.2:80"}));

    // The last release on the title row: neither the menu item nor a double click there opens a page.
    const QHeaderView* header = grid().horizontalHeader();
    // A point in the Name column's title, 10 px from the section's left edge and halfway down the
    // header.
    const QPoint title(header->sectionViewportPosition(zeltra::kColName) + 10, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, title);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, title);
    // Row 0 is the title row.
    QCOMPARE(grid().selection().lastReleaseRow(), 0);
    action("Browser1").trigger();
    QCOMPARE(catcher.urls.size(), 2);
    // The window's log shows the Browser1 handler ran for row 0; the URL count stays at 2 and no
    // box is shown.
    QVERIFY(m_fixture->log().contains(QLatin1String("DRow:0, In Browser1Click")));
    QVERIFY(m_fixture->boxes().empty());

    // No browser takes the address (the handler cannot be called): a box gives it, to open by hand.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "noSuchSlot");
    ClickRow(grid(), rowOf(kLobby));
    action("Browser1").trigger();
    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(m_fixture->boxes().size(), std::size_t{1});
    QCOMPARE(
        m_fixture->boxes().front().text,
        QStringLiteral("No web browser could be started. Open this address in one: http://10.77.3.1:80"));
}

// The Info dialog is filled from the command row's record: the recorder's model, project, name, IP
// and MAC as kSite gives them.
void MainFormCommandsTest::detailShowsTheCommandRowsRecord() {
    search();
    ClickRow(grid(), rowOf(kRecorder));
    openMenuOn(rowOf(kRecorder));
    closeMenu();
    QStringList fields;
    ModalAnswer<TFormInfo> answer([&](TFormInfo& info) {
        for (const char* name : {"EditModel", "EditProj", "EditName", "EditIP", "EditMac"})
            fields << info.findChild<QLineEdit*>(name)->text();
        info.accept();
    });
    action("Info1").trigger();
    QVERIFY(answer.seen());
    QCOMPARE(fields, (QStringList{"NVR-1608", "NVR", "Recorder", "10.77.3.2", "02:5A:45:30:00:02"}));
}

// The window is destroyed while a version run is still going, then a new one is opened. The new
// window's grid has two rows and an empty firmware cell in row 1, showing that no result from the
// earlier run reached it.
void MainFormCommandsTest::closingDuringACommandWaitsForItsWorkers() {
    search();
    SignInAnswer answer(Confirm);
    QTest::mouseClick(&child<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(answer.seen());
    QVERIFY(grid().deviceOperationRunning());
    // The results still coming must reach neither the window that is gone nor the next one.
    m_fixture->closeAndDestroy();
    // Lets results that arrive in the next 300 ms be delivered before the new window opens.
    QTest::qWait(300);

    m_fixture->open();
    QVERIFY(child<QPushButton>("Button1").isEnabled());
    QCOMPARE(grid().gridRowCount(), 2);
    QCOMPARE(grid().cellText(1, zeltra::kColFirmware), "");
}

// Runs a search first, so callers need not. The upgrade dialog's callback picks the file, sets the
// version check, runs the upgrade and reads the status table before closing. Setup failures call
// qFatal, which ends the whole run rather than just the test function.
QMap<QString, QString> MainFormCommandsTest::upgradeSelected(const std::vector<const char*>& ips,
                                                             const QString& password, bool verify,
                                                             int imageMiB) {
    search();
    const QString image = m_data.filePath(QStringLiteral("uImage"));
    QFile file(image);
    const QByteArray content =
        imageMiB > 0 ? QByteArray(qsizetype{imageMiB} * 1024 * 1024, 'f') : QByteArray("firmware\0\r\n", 11);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(image));
    file.close();
    QString filter;
    // Answers the file chooser with the image just written and records the offered filters joined
    // by ";;", as the filter checks expect.
    zeltra::gui::SetFileChooserInterceptor([&](const zeltra::gui::FileChooserRequest& request) {
        filter = request.filters.join(QStringLiteral(";;"));
        return zeltra::gui::ChosenFile{image, {}};
    });
    // Removes the interceptor on any return from this helper.
    const auto restoreChooser = qScopeGuard([] { zeltra::gui::SetFileChooserInterceptor({}); });

    // The first IP is a plain click, the rest ctrl-clicks, and the menu opens on the last one,
    // which becomes the command row.
    ClickRow(grid(), rowOf(ips.front()));
    for (std::size_t i = 1; i < ips.size(); ++i)
        ctrlClick(rowOf(ips[i]));
    openMenuOn(rowOf(ips.back()));
    QMap<QString, QString> statuses;
    SignInAnswer signIn([&](TSignInForm& form) {
        form.findChild<QLineEdit*>("PWEdit")->setText(password);
        form.LoginBtnClick();
    });
    QString fileLabel;
    // UpgradeBtnClick returns only once the run has ended, so the table is read right after it:
    // column 0 is the IP, column 1 the status.
    ModalAnswer<TSoftwareUpgradeForm> dialog([&](TSoftwareUpgradeForm& form) {
        form.Button1Click();
        fileLabel = form.findChild<QLabel*>("FileEditLabel")->text();
        form.findChild<QCheckBox*>("VerifyBox")->setChecked(verify);
        form.UpgradeBtnClick();
        const QTableWidget& list = *form.findChild<QTableWidget*>("ValueListEditor1");
        for (int row = 0; row < list.rowCount(); ++row)
            statuses.insert(list.item(row, 0)->text(), list.item(row, 1)->text());
        form.accept();
    });
    // The upgrade dialog, the sign-in and the file chooser are all answered inside this trigger.
    action("SoftwareUpgrade1").trigger();
    closeMenu();
    // qFatal instead of QVERIFY because QVERIFY cannot fail out of a helper that returns a value.
    if (!dialog.seen() || !signIn.seen())
        qFatal("the upgrade dialog or its sign-in never opened");
    // FileEditLabel shows the chosen file's name; anything other than uImage means the chooser's
    // answer was not taken.
    if (fileLabel != QStringLiteral("uImage"))
        qFatal("the file dialog's answer was not taken");
    m_fileFilter = filter;
    return statuses;
}

// Counts boxes starting with the upgrade's reboot warning, which begins "The cameras".
int MainFormCommandsTest::rebootNotices() const {
    int notices = 0;
    for (const auto& box : m_fixture->boxes())
        notices += box.text.startsWith(
            QStringLiteral("The cameras will require 5~10 mins to reboot if the upgrade"));
    return notices;
}

// Lobby takes the 11-byte image, Guarded fails to sign in, and one reboot warning covers the run.
// The selection is cleared afterwards, and with the version check off no version request is made.
void MainFormCommandsTest::upgradeOfSeveralDevicesFillsEveryStatusAndWarnsOnce() {
    const qsizetype logStart = m_devsim->log().size();
    const QMap<QString, QString> statuses = upgradeBothCameras(QStringLiteral("8642"));
    // The file dialog offers a catch-all filter last.
    QVERIFY2(m_fileFilter.endsWith(QStringLiteral(";;All files (*)")), qPrintable(m_fileFilter));
    // The guarded camera refuses the default account: its before-upgrade check fails.
    QCOMPARE(statuses, (QMap<QString, QString>{{kLobby, "Upload finished!"}, {kGuarded, "Login failed!"}}));
    QCOMPARE(rebootNotices(), 1);
    QVERIFY(devsimAnswered(kLobby, "/cgi-bin/admin/firmwareupgrade.cgi?filename=uImage"));
    QVERIFY(m_devsim->log().contains("upload received: file \"uImage\", 11 bytes"));
    QVERIFY(grid().selection().selectionList().empty());
    // The version check was not ticked: no device was asked its version.
    QVERIFY(!devsimLogSince(logStart).contains("group=Properties.Firmware.Version"));
}

// When no device takes the image, no reboot warning is shown.
void MainFormCommandsTest::upgradeWhereEveryDeviceFailsShowsNoRebootNotice() {
    const QMap<QString, QString> statuses = upgradeBothCameras(QStringLiteral("wrong"));
    QCOMPARE(statuses, (QMap<QString, QString>{{kLobby, "Login failed!"}, {kGuarded, "Login failed!"}}));
    QCOMPARE(rebootNotices(), 0);
}

// The message box interceptor cancels the confirmation that ConfigFileUpload1 shows for two
// cameras. The upgrade dialog then never opens, and the selection is cleared anyway.
void MainFormCommandsTest::cancelledUpgradeConfirmationClearsTheSelectionAndOpensNothing() {
    search();
    ClickRow(grid(), rowOf(kLobby));
    ctrlClick(rowOf(kGuarded));
    QCOMPARE(grid().selection().selectionList().size(), std::size_t{2});
    QString confirmation;
    zeltra::gui::SetMessageBoxInterceptor([&](const zeltra::gui::MessageBoxRequest& request) {
        confirmation = request.text;
        return QMessageBox::Cancel;
    });
    ModalAnswer<TSoftwareUpgradeForm> dialog([](TSoftwareUpgradeForm& form) { form.reject(); });
    openMenuOn(rowOf(kGuarded));
    action("ConfigFileUpload1").trigger();
    closeMenu();
    // Gives anything queued after the cancel 100 ms to run before the checks.
    QTest::qWait(100);
    QVERIFY(confirmation.startsWith(QStringLiteral("2 cameras are about to be upgraded.")));
    QVERIFY(!dialog.seen());
    QVERIFY(grid().selection().selectionList().empty());
}

// Recorder and server are selected together with Lobby, and the menu is opened on Lobby so that
// Factory Default is offered. The confirmation says "The camera", in the singular, lists the two
// skipped devices, and no request reaches either of them.
void MainFormCommandsTest::factoryDefaultSkipsTheRecorderAndTheVideoServerOfTheSelection() {
    search();
    const qsizetype logStart = m_devsim->log().size();
    ClickRow(grid(), rowOf(kRecorder));
    ctrlClick(rowOf(kServer));
    ctrlClick(rowOf(kLobby));
    openMenuOn(rowOf(kLobby)); // a camera: the menu offers Factory Default
    closeMenu();
    SignInAnswer answer(Confirm);
    action("FactoryDefault1").trigger();
    QVERIFY(answer.seen());
    waitForCommandEnd();

    QCOMPARE(m_fixture->boxes().size(), std::size_t{1});
    const QString confirmation = m_fixture->boxes().front().text;
    QVERIFY2(
        confirmation.startsWith(QLatin1String("The camera will require 5~10 mins to reboot if the factory")),
        qPrintable(confirmation));
    QVERIFY2(
        confirmation.endsWith(QLatin1String("\n\nThis command is not for these devices; they are skipped:"
                                            "\nNVR-1608  10.77.3.2\nVS-1040  10.77.3.3")),
        qPrintable(confirmation));
    const std::string skipped = "Skipped: not for this device";
    QCOMPARE(ColumnTexts(grid(), zeltra::kColFirmware),
             (std::vector<std::string>{"Default OK", "", skipped, skipped}));
    const QByteArray requests = devsimLogSince(logStart);
    QVERIFY(devsimAnswered(kLobby, "/cgi-bin/admin/factorydefault.cgi"));
    QVERIFY2(!requests.contains(" http 10.77.3.2:") && !requests.contains(" http 10.77.3.3:"),
             requests.constData());
}

void MainFormCommandsTest::upgradeSkipsTheRecorderOfTheSelection() {
    // Reads the log size only if a simulator is running, taking 0 otherwise.
    const qsizetype logStart = m_devsim ? m_devsim->log().size() : 0;
    // The recorder is clicked first and Lobby last, so Lobby is the command row. The recorder's
    // status names its model as the reason it was skipped.
    const QMap<QString, QString> statuses = upgradeSelected({kRecorder, kLobby}, QStringLiteral("8642"));
    QCOMPARE(statuses, (QMap<QString, QString>{{kLobby, "Upload finished!"},
                                               {kRecorder, "Skipped: not for this device (NVR-1608)"}}));
    QVERIFY2(
        m_fixture->boxes().front().text.startsWith(QLatin1String("1 camera is about to be upgraded.\n\n")) &&
            m_fixture->boxes().front().text.endsWith(QLatin1String(
                "\n\nThis command is not for these devices; they are skipped:\nNVR-1608  10.77.3.2")),
        qPrintable(m_fixture->boxes().front().text));
    // The recorder received no request.
    QVERIFY(!devsimLogSince(logStart).contains(" http 10.77.3.2:"));
}

// Watches the upgrade as it runs: the first list row's status cell and the progress bar's value,
// collected from inside the progress dialog.
void MainFormCommandsTest::upgradeShowsEachDevicesStateAndTheBytesSentAsItGoes() {
    // Every change of the camera's row and of the bar, as the run makes it.
    QStringList states;
    std::vector<int> bars;
    ModalAnswer<TProgressBarForm> progress([&](TProgressBarForm& dialog) {
        // The status list belongs to the upgrade dialog, which is the progress dialog's parent.
        const QTableWidget& list = *dialog.parentWidget()->findChild<QTableWidget*>("ValueListEditor1");
        // Connected with the progress dialog as context, so the connections go away when that
        // dialog is destroyed; the captured locals outlive it.
        connect(&list, &QTableWidget::itemChanged, &dialog, [&states](const QTableWidgetItem* item) {
            if (item->row() == 0 && item->column() == 1)
                states << item->text();
        });
        connect(dialog.findChild<QProgressBar*>("ProgressBar1"), &QProgressBar::valueChanged, &dialog,
                [&bars](int value) { bars.push_back(value); });
    });
    // 8 MiB at 2 MiB/s: what the socket buffers do not take at once goes out over seconds.
    const QMap<QString, QString> statuses =
        upgradeSelected({kRecorder, kLobby}, QStringLiteral("8642"), false, 8);
    QVERIFY(progress.seen());
    QCOMPARE(statuses.value(kLobby), QStringLiteral("Upload finished!"));

    QVERIFY2(!states.isEmpty() && states.front() == QStringLiteral("Verifying...") &&
                 states.back() == QStringLiteral("Upload finished!"),
             qPrintable(states.join(QLatin1Char('|'))));
    std::vector<int> percents;
    // Takes the number out of texts such as "Uploading... 37 %", giving 37.
    const QRegularExpression uploading(QStringLiteral("^Uploading\\.\\.\\. (\\d+) %$"));
    for (const QString& state : states) {
        if (const QRegularExpressionMatch match = uploading.match(state); match.hasMatch())
            percents.push_back(match.captured(1).toInt());
    }
    // A value strictly between 0 and 100; at least three such steps show that progress was
    // reported during the upload, not only at its start and end.
    const auto between = [](int value) { return value > 0 && value < 100; };
    QVERIFY2(std::ranges::is_sorted(percents) && std::ranges::count_if(percents, between) >= 3,
             qPrintable(states.join(QLatin1Char('|'))));
    QVERIFY(std::ranges::is_sorted(bars) && std::ranges::count_if(bars, between) >= 3);
    // The bar ends full.
    QCOMPARE(bars.back(), 100);
}

// The report button is disabled until a command has run. Each report holds only the last run:
// first the version query of all four devices, then a factory default whose report replaces it and
// includes the skipped recorder.
void MainFormCommandsTest::saveReportWritesTheLastRunOfEachDevice() {
    search();
    QVERIFY(!child<QPushButton>("SaveReportBtn").isEnabled()); // no run yet
    SignInAnswer versions(Confirm);
    QTest::mouseClick(&child<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(versions.seen());
    waitForCommandEnd();
    QStringList report = savedReport(QStringLiteral("versions.csv"));
    // Sorted because only the set of lines is checked; the header, starting with "t", sorts after
    // the "f" lines.
    report.sort();
    QCOMPARE(report, (QStringList{"fw-version,10.77.3.1,02:5A:45:30:00:01,V2.4.1-cam",
                                  "fw-version,10.77.3.2,02:5A:45:30:00:02,V3.0.7-nvr",
                                  "fw-version,10.77.3.3,02:5A:45:30:00:03,V1.2.0-vds",
                                  "fw-version,10.77.3.4,02:5A:45:30:00:04,Unauthorized",
                                  "time,operation,ip,mac,status"}));

    // The next run's report replaces it, skipped devices and all.
    ClickRow(grid(), rowOf(kRecorder));
    ctrlClick(rowOf(kLobby));
    openMenuOn(rowOf(kLobby));
    closeMenu();
    SignInAnswer reset(Confirm);
    action("FactoryDefault1").trigger();
    QVERIFY(reset.seen());
    waitForCommandEnd();
    // Header first, then the recorder and Lobby, in the order they were selected here.
    QCOMPARE(savedReport(QStringLiteral("defaults.csv")),
             (QStringList{"time,operation,ip,mac,status",
                          "factory-default,10.77.3.2,02:5A:45:30:00:02,Skipped: not for this device",
                          "factory-default,10.77.3.1,02:5A:45:30:00:01,Default OK"}));
}

// The simulator restarts with Lobby's bandwidth limit replaced by a one-second reboot and a new
// version after the upgrade. The scope guard restarts the suite's own site afterwards, even if a
// check fails.
void MainFormCommandsTest::theVersionReadBackAfterTheUpgradeShowsInTheDevicesRow() {
    // Here the camera is away for a second after the upgrade and comes back with another version.
    startDevsim(QByteArray(kSite).replace(R"("link_kib_per_s": 2048)",
                                          R"("upgrade_reboot_s": 1, "upgrade_to": "V2.5.0-cam")"));
    const auto restoreDevices = qScopeGuard([this] { startDevsim(); });
    // With the version check on, Lobby's status gives the old and the new version.
    const QMap<QString, QString> statuses = upgradeSelected({kGuarded, kLobby}, QStringLiteral("8642"), true);
    QCOMPARE(statuses,
             (QMap<QString, QString>{{kLobby, "Upload finished! - upgraded V2.4.1-cam -> V2.5.0-cam"},
                                     {kGuarded, "Login failed!"}}));
    // The row shows it in place; the device that did not take the image keeps its row as it was.
    QVERIFY(devsimAnswered(kLobby, "/cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version"));
    // The new version is written into Lobby's row, Guarded's row stays empty, and the row order
    // does not change.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColFirmware), (std::vector<std::string>{"V2.5.0-cam", "", "", ""}));
    QCOMPARE(ColumnTexts(grid(), zeltra::kColIp),
             (std::vector<std::string>{kLobby, kGuarded, kRecorder, kServer}));
}

// Each device gets a static address through the network dialog, and its row takes the new IP in
// place. The simulator is restarted afterwards because the devices now answer at new addresses.
void MainFormCommandsTest::networkSetupMovesTheDevicesRowInsteadOfAddingOne() {
    search();
    const auto restoreDevices = qScopeGuard([this] { startDevsim(); });
    // fromClient wraps the found-count text; the same count must remain after both address
    // changes.
    QCOMPARE(child<QLabel>("Label1").text(), MainFormFixture::fromClient(QStringLiteral("4 devices found!")));
    // The server wants the account, the recorder does not: either way the dialog waits for its answer,
    // its new record, and the row moves at once.
    const struct {
        const char* ip;
        const char* newIp;
        bool signsIn;
    } cases[] = {{kServer, "10.77.3.60", true}, {kRecorder, "10.77.3.61", false}};
    for (const auto& c : cases) {
        ClickRow(grid(), rowOf(c.ip));
        openMenuOn(rowOf(c.ip));
        closeMenu();
        SignInAnswer signIn([](TSignInForm& form) {
            form.findChild<QLineEdit*>("PWEdit")->setText(QStringLiteral("8642"));
            form.LoginBtnClick();
        });
        // Chooses static addressing with the new IP and applies; the dialog returns only once the
        // device's answer and new record are in.
        ModalAnswer<TNetForm> setup([&c](TNetForm& form) {
            form.findChild<QRadioButton*>("RadioButtonStatic")->setChecked(true);
            form.findChild<QLineEdit*>("LabeledEditIP")->setText(QLatin1String(c.newIp));
            form.BtnApplyClick();
        });
        action("NetworkSetup1").trigger();
        QVERIFY(setup.seen());
        // Only the server asks for the account.
        QCOMPARE(signIn.seen(), c.signsIn);
        QVERIFY2(m_fixture->boxes().back().text.startsWith(QLatin1String("Control package sent.")),
                 qPrintable(m_fixture->boxes().back().text));
    }

    // One row per device, each where it was, at its new address; the count stays true.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColIp),
             (std::vector<std::string>{kLobby, kGuarded, "10.77.3.61", "10.77.3.60"}));
    QCOMPARE(ColumnTexts(grid(), zeltra::kColName),
             (std::vector<std::string>{"Lobby", "Guarded", "Recorder", "Server"}));
    QCOMPARE(child<QLabel>("Label1").text(), MainFormFixture::fromClient(QStringLiteral("4 devices found!")));
}

// The words zeltra-cli keeps as they are, and the batch setup's one name, in the French window.
void MainFormCommandsTest::theFrenchWindowSaysTheDevicesWordsInFrench() {
    // Index 1 switches the window to French, as the texts checked below show.
    child<QComboBox>("ComboBox4").setCurrentIndex(1);
    search();
    ClickRow(grid(), 1);
    ctrlClick(2);
    ctrlClick(3);
    openMenuOn(3);
    // Trimmed, so padding around the item text does not matter.
    QCOMPARE(action("NetworkSetup1").text().trimmed(), QStringLiteral("Configuration réseau groupée"));
    closeMenu();
    QString batchTitle;
    QString firstStep;
    ModalAnswer<TGroupIpSetupForm> batch([&](TGroupIpSetupForm& form) {
        batchTitle = form.windowTitle();
        // First entry of the batch dialog's ComboBox1.
        firstStep = form.findChild<QComboBox*>("ComboBox1")->itemText(0);
        form.reject();
    });
    action("NetworkSetup1").trigger();
    QVERIFY(batch.seen());
    QCOMPARE(batchTitle, QStringLiteral("Configuration réseau groupée"));
    QCOMPARE(firstStep, QStringLiteral("Inchangé"));

    SignInAnswer answer(Confirm);
    QTest::mouseClick(&child<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(answer.seen());
    waitForCommandEnd();
    // Guarded's refusal appears in French too.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColFirmware),
             (std::vector<std::string>{"V2.4.1-cam", "Non autorisé", "V3.0.7-nvr", "V1.2.0-vds"}));

    // Runs another search and a one-device upgrade only to capture the file filter text.
    upgradeSelected({kLobby}, QStringLiteral("8642"));
    QVERIFY2(m_fileFilter.startsWith(QStringLiteral("Fichiers de micrologiciel (")) &&
                 m_fileFilter.endsWith(QStringLiteral(");;Tous les fichiers (*)")),
             qPrintable(m_fileFilter));

    // The export dialog is answered here to read its name filters and is then rejected, so nothing
    // is written.
    QStringList exportTypes;
    ModalAnswer<QFileDialog> exportDialog([&](QFileDialog& dialog) {
        exportTypes = dialog.nameFilters();
        dialog.reject();
    });
    QTest::mouseClick(&child<QPushButton>("ExportList1"), Qt::LeftButton);
    QVERIFY(exportDialog.seen());
    QCOMPARE(exportTypes, QStringList({QStringLiteral("CSV (*.csv)"), QStringLiteral("JSON (*.json)"),
                                       QStringLiteral("Tous les fichiers (*)")}));
}

// QTEST_MAIN creates the application object and runs the test functions. The moc include is needed
// because the Q_OBJECT classes are declared in this file.
QTEST_MAIN(MainFormCommandsTest)
#include "main_form_commands_test.moc"
