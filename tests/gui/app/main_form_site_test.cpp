// The main window's site files against zeltra-devsim: "Save site..." then "Compare with site..." on the
// next visit (the Change column, its tooltips, the grey rows of the devices not heard), the commands that
// never act on a grey row, a refused file, and "Handover report..." as a web page and as PDF. The devices
// are found by a search, which broadcasts, so the suite runs only inside scripts/netns-run with the
// devices' addresses (10.77.3.1 to 10.77.3.3) on the device side.

#include "common/file_chooser_service.h"
#include "devsim_process.h"
#include "dialogs/sign_in_form.h"
#include "grid/device_grid.h"
#include "grid_clicks.h"
#include "listing/site_file.h"
#include "main_form_fixture.h"
#include "modal_answer.h"
#include "saved_report.h"
#include "util/fixed_text.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <map>

using zeltra::gui::DeviceGrid;
using zeltra::gui::TSignInForm;
using namespace zeltra::test;

namespace {

// Upper bound for a search: the tests wait this long for Button1 to be enabled again, because it
// stays disabled while a search runs.
constexpr int kSearchTimeoutMs = 30000;
// Upper bound for a Button2 command, which also leaves its button disabled until every device has
// answered.
constexpr int kCommandTimeoutMs = 30000;

// Sorted by model: Lobby, Recorder, Server.
constexpr const char* kDevsimSite = R"({"devices": [
  {"ip": "10.77.3.1", "model": "MP-2130", "proj": "MegaPixelCamera", "name": "Lobby",
   "mac": "02:5A:45:30:00:01", "firmware": "V2.4.1-cam"},
  {"ip": "10.77.3.2", "model": "NVR-1608", "proj": "NVR", "name": "Recorder",
   "mac": "02:5A:45:30:00:02", "firmware": "V3.0.7-nvr", "idpw": "0"},
  {"ip": "10.77.3.3", "model": "VS-1040", "proj": "VDS", "name": "Server",
   "mac": "02:5A:45:30:00:03", "firmware": "V1.2.0-vds", "idpw": "1"}
]})";

// A device of a site file: a record as a search lists it.
zeltra::SiteDevice FileDevice(const char* ip, const char* model, const char* name, const char* mac,
                              const char* firmware) {
    // Copies each text into the record's fixed fields with CopyText. The netmask and project are
    // the same for every file device, and only the firmware string varies with the call.
    zeltra::SiteDevice device;
    zeltra::CopyText(device.record.ip, ip);
    zeltra::CopyText(device.record.model, model);
    zeltra::CopyText(device.record.name, name);
    zeltra::CopyText(device.record.mac, mac);
    zeltra::CopyText(device.record.netmask, "255.255.255.0");
    zeltra::CopyText(device.record.proj, "MegaPixelCamera");
    device.firmware = firmware;
    return device;
}

// Two cameras of an earlier visit this search cannot hear: one at an address a listed device answers
// from now, so that a command sent to its row would reach a device.
zeltra::Site SiteWithTwoGoneCameras() {
    zeltra::Site site;
    site.name = "Plant A";
    site.saved = "2026-11-02T08:00:00Z";
    site.devices = {FileDevice("10.77.3.1", "MP-2130", "Gate", "02:5A:45:30:00:09", "V0.9-file"),
                    FileDevice("10.77.3.7", "MP-2130", "Yard", "02:5A:45:30:00:08", "V0.8-file")};
    return site;
}

// Returns an empty array when the file cannot be opened, so a missing output fails the contains()
// and startsWith() checks that follow instead of stopping the suite.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// One simulator serves the whole suite, while init() builds a new main window for every test.
// m_data also lives for the whole suite, so a file name used by two tests is overwritten, not
// reused.
class MainFormSiteTest final : public QObject {
    Q_OBJECT

public slots:
    // Where QDesktopServices would open a device's page.
    void openUrl(const QUrl& url) { m_openedUrls << url.toString(); }

private slots:
    // Skips the suite outside the network namespace. Otherwise it starts the simulator once, with
    // the three devices of kDevsimSite written into m_data.
    void initTestCase();
    // Releases the simulator process that initTestCase started.
    void cleanupTestCase() { m_devsim.reset(); }
    void init();
    void cleanup();

    void aSavedSiteComparedOnTheNextVisitShowsEachChange();
    void noCommandActsOnAGreyRow();
    void aRefusalShownInAnotherLanguageIsNoVersion();
    void aRefusedSiteFileLeavesTheGridAsItWas_data();
    void aRefusedSiteFileLeavesTheGridAsItWas();
    void theHandoverReportIsAWebPageOrAPdf();

private:
    // Finds a window control by object name and type through the fixture.
    template <class T> T& child(const char* name) const { return m_fixture->child<T>(name); }
    // The device grid: row 0 is the title row, and devices start at row 1.
    DeviceGrid& grid() const { return child<DeviceGrid>("StringGrid1"); }
    // Runs a search and checks that exactly the three simulated devices came back, in model order.
    void search();
    // Clicks the button with the file dialog answered by the path.
    void clickWithFile(const char* button, const QString& path);
    // Saves the grid as a site file at the path and answers the name prompt with the given name.
    void saveSite(const QString& path, const QString& name);
    void compareWith(const QString& path) { clickWithFile("CompareSite1", path); }
    // Writes the site as a site file in m_data and returns its full path.
    QString writeSite(const QString& name, const zeltra::Site& site);
    // The Change text of every device row in grid order, leaving out the title row.
    std::vector<QString> changes() const;
    // Takes a grid row as rowChange counts it, with the title as row 0, and subtracts one for
    // item(), whose rows start at the first device.
    QString changeTip(int row) const { return grid().item(row - 1, zeltra::gui::kColChange)->toolTip(); }

    // Scratch folder for the simulator's config, the site files, the exports and the reports.
    QTemporaryDir m_data;
    // Filled by openUrl once it is installed as the http handler, so a device page that gets
    // opened shows up here and not in a browser.
    QStringList m_openedUrls;
    std::unique_ptr<DevsimProcess> m_devsim;
    std::unique_ptr<MainFormFixture> m_fixture;
};

void MainFormSiteTest::initTestCase() {
    if (DeviceNamespace().isEmpty())
        QSKIP("searches broadcast: run this suite through scripts/netns-run");
    // --http and --verbose make the simulator log each HTTP request it serves, which
    // noCommandActsOnAGreyRow counts as " http <address>:" lines.
    m_devsim = std::make_unique<DevsimProcess>(QStringList{"--bind", "0.0.0.0", "--http", "--verbose",
                                                           "--config", WriteSiteFile(m_data, kDevsimSite)},
                                               170);
}

void MainFormSiteTest::init() {
    // A fresh window for each test, so no comparison, selection or language carries over from the
    // test before.
    m_fixture = std::make_unique<MainFormFixture>();
    m_fixture->open().resize(1200, 500);
    // Fails the test at once if the fixture cannot search from inside the namespace.
    QVERIFY(m_fixture->searchFromNamespaceClientQuickly());
}

void MainFormSiteTest::cleanup() {
    // Clears the file dialog answer, so a path left behind by a failed test cannot answer a later
    // test's dialog.
    zeltra::gui::SetFileChooserInterceptor({});
    m_fixture.reset();
}

void MainFormSiteTest::search() {
    QTest::mouseClick(&child<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("Button1").isEnabled(), kSearchTimeoutMs);
    // Sorted by model, as kDevsimSite's comment says: Lobby, Recorder, Server.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColName),
             (std::vector<std::string>{"Lobby", "Recorder", "Server"}));
}

void MainFormSiteTest::clickWithFile(const char* button, const QString& path) {
    // The path is captured by value, so it is still valid when the dialog opens during the click.
    // The second member of ChosenFile is left empty.
    zeltra::gui::SetFileChooserInterceptor([path](const zeltra::gui::FileChooserRequest&) {
        return zeltra::gui::ChosenFile{path, {}};
    });
    QTest::mouseClick(&child<QPushButton>(button), Qt::LeftButton);
    // Cleared right after the click, so the answer applies only to the dialogs this click opens.
    zeltra::gui::SetFileChooserInterceptor({});
}

void MainFormSiteTest::saveSite(const QString& path, const QString& name) {
    QString offered;
    // Answers the site-name prompt: it records the text the prompt offered, replaces it with the
    // name and accepts.
    ModalAnswer<QInputDialog> nameAnswer([&](QInputDialog& dialog) {
        offered = dialog.textValue();
        dialog.setTextValue(name);
        dialog.accept();
    });
    clickWithFile("SaveSite1", path);
    // Fails if the click never showed the name prompt.
    QVERIFY(nameAnswer.seen());
    // Nothing named yet: the file's name is offered.
    QCOMPARE(offered, QFileInfo(path).completeBaseName());
}

QString MainFormSiteTest::writeSite(const QString& name, const zeltra::Site& site) {
    QString path = m_data.filePath(name);
    QFile file(path);
    // qFatal ends the run, because no test can go on without its site file. Truncate replaces
    // anything an earlier test wrote under the same name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QByteArray::fromStdString(zeltra::SiteJson(site)));
    return path;
}

std::vector<QString> MainFormSiteTest::changes() const {
    std::vector<QString> texts;
    // Starts at 1 to skip the title row. gridRowCount includes that row, so a grid of three
    // devices gives three texts.
    for (int row = 1; row < grid().gridRowCount(); ++row)
        texts.push_back(grid().rowChange(row));
    return texts;
}

void MainFormSiteTest::aSavedSiteComparedOnTheNextVisitShowsEachChange() {
    search();
    // Signs in with the form's values as they stand.
    ModalAnswer<TSignInForm> signIn([](TSignInForm& form) { form.LoginBtnClick(); });
    // Button2 signs in to every listed device and reads it. The firmware checked in the saved file
    // below comes from this run.
    QTest::mouseClick(&child<QPushButton>("Button2"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("Button2").isEnabled(), kCommandTimeoutMs);
    // All three site buttons must be usable once a search has listed devices.
    for (const char* button : {"SaveSite1", "CompareSite1", "Handover1"})
        QVERIFY(child<QPushButton>(button).isEnabled());

    const QString first = m_data.filePath(QStringLiteral("first-visit.json"));
    saveSite(first, QStringLiteral("Plant A"));
    const zeltra::SiteRead saved = zeltra::ReadSiteFile(first.toStdString());
    QVERIFY2(saved.site, saved.problem.c_str());
    QCOMPARE(saved.site->name, std::string("Plant A"));
    // Exactly one adapter recorded, and no relay, because the search broadcast from one adapter.
    QCOMPARE(saved.site->adapters.size(), std::size_t(1));
    QVERIFY(saved.site->relays.empty());
    QCOMPARE(saved.site->devices.size(), std::size_t(3));
    QCOMPARE(std::string(zeltra::FieldText(saved.site->devices[0].record.mac)),
             std::string("02:5A:45:30:00:01"));
    QCOMPARE(saved.site->devices[0].firmware, std::string("V2.4.1-cam"));
    QCOMPARE(saved.site->devices[1].firmware, std::string("V3.0.7-nvr"));
    // The sign-in used for Button2 must not be written into the site file.
    QVERIFY(!ReadAll(first).contains("\"password\""));

    // Compared with what it just saved, every device is the same.
    QVERIFY(!grid().changeColumnShown());
    // Comparing is what turns on the Change column: it was hidden just before.
    compareWith(first);
    QVERIFY(grid().changeColumnShown());
    QCOMPARE(grid().horizontalHeaderItem(zeltra::gui::kColChange)->text(), QStringLiteral("Change"));
    QCOMPARE(changes(), (std::vector<QString>{"same", "same", "same"}));

    // The earlier visit: Lobby answered from 10.77.3.9, the recorder ran another version, the server was
    // not there, and a camera was that is gone now.
    zeltra::Site earlier = *saved.site;
    // Same MAC, other address: Lobby should read "moved".
    zeltra::CopyText(earlier.devices[0].record.ip, "10.77.3.9");
    // Same device, other firmware: Recorder should read "changed".
    earlier.devices[1].firmware = "V3.0.0-nvr";
    // Drops Server, the last device, so on this comparison it is a device the earlier visit did
    // not have: "new".
    earlier.devices.pop_back();
    // A MAC heard by no device now: Gate becomes a fourth, grey row marked "missing".
    earlier.devices.push_back(FileDevice("10.77.3.5", "MP-2130", "Gate", "02:5a:45:30:00:09", "V0.9-file"));
    compareWith(writeSite(QStringLiteral("earlier-visit.json"), earlier));

    QCOMPARE(ColumnTexts(grid(), zeltra::kColName),
             (std::vector<std::string>{"Lobby", "Recorder", "Server", "Gate"}));
    // The order traced: Lobby moved, Recorder changed, Server new, and Gate appended last as
    // missing.
    QCOMPARE(changes(), (std::vector<QString>{"moved", "changed", "new", "missing"}));
    QCOMPARE(changeTip(1), QStringLiteral("moved from 10.77.3.9"));
    QCOMPARE(changeTip(2), QStringLiteral("Firmware was V3.0.0-nvr"));
    // A new device gets no tooltip at all, not an empty explanation.
    QCOMPARE(changeTip(3), QString());
    QVERIFY(grid().rowMissing(4));
    // A grey row shows the firmware from the file, because no device answered for it.
    QCOMPARE(grid().cellText(4, zeltra::kColFirmware), std::string("V0.9-file"));
    // The found count covers only the devices heard, 3, not the 4 rows.
    QCOMPARE(child<QLabel>("Label1").text(), MainFormFixture::fromClient(QStringLiteral("3 devices found!")));

    // Sorted by name, descending then ascending: the grey row stays last and every change with its device.
    for (int click = 0; click < 2; ++click) {
        // Each click on the Name title reverses the sort, so the loop checks one direction and
        // then the other.
        ClickTitle(grid(), zeltra::kColName);
        const std::vector<std::string> names = ColumnTexts(grid(), zeltra::kColName);
        QCOMPARE(names.back(), std::string("Gate"));
        // Looked up by name, so each Change text has to move with its device and not stay with a
        // row position.
        const std::map<std::string, QString> expected = {
            {"Lobby", "moved"}, {"Recorder", "changed"}, {"Server", "new"}, {"Gate", "missing"}};
        for (int row = 1; row < grid().gridRowCount(); ++row)
            QCOMPARE(grid().rowChange(row), expected.at(names[static_cast<std::size_t>(row - 1)]));
    }

    // The list exported now tells the changes, and the device not heard after the others.
    const QString exported = m_data.filePath(QStringLiteral("changes.json"));
    // Exports the grid as it stands after the comparison.
    clickWithFile("ExportList1", exported);
    const QByteArray json = ReadAll(exported);
    QVERIFY2(json.contains("\"change\": \"missing\"") && json.contains("\"change\": \"moved\"") &&
                 json.contains("10.77.3.9") && json.contains("\"Gate\""),
             json.constData());

    // In French the column and its cells speak French; the grey row still is no device found.
    child<QComboBox>("ComboBox4").setCurrentIndex(1);
    QCOMPARE(grid().horizontalHeaderItem(zeltra::gui::kColChange)->text(), QStringLiteral("Changement"));
    QCOMPARE(changes().back(), QStringLiteral("absent"));
    // Only the start is compared, but "3 " shows the French count still leaves out the grey row.
    QVERIFY2(child<QLabel>("Label1").text().startsWith(QStringLiteral("3 ")),
             qPrintable(child<QLabel>("Label1").text()));
    // Back to English, so the search below is checked against English texts.
    child<QComboBox>("ComboBox4").setCurrentIndex(0);

    // A new search lists what it hears, compared with nothing.
    QTest::mouseClick(&child<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("Button1").isEnabled(), kSearchTimeoutMs);
    // Four grid rows are the title and the three devices heard. The new search drops Gate along
    // with the comparison.
    QCOMPARE(grid().gridRowCount(), 4);
    QCOMPARE(grid().missingRowCount(), 0);
    QVERIFY(!grid().changeColumnShown());
}

void MainFormSiteTest::noCommandActsOnAGreyRow() {
    search();
    // After this comparison the grid lists the three heard devices plus Gate and Yard as grey rows
    // 4 and 5.
    compareWith(writeSite(QStringLiteral("gone.json"), SiteWithTwoGoneCameras()));
    QCOMPARE(ColumnTexts(grid(), zeltra::kColName),
             (std::vector<std::string>{"Lobby", "Recorder", "Server", "Gate", "Yard"}));
    // Counts where the simulator's log ends now, so only the requests made from here on are
    // counted at the end.
    const qsizetype logBefore = m_devsim->log().size();

    // The keyboard's cursor on a grey row: the menu offers nothing, and a command sent anyway goes nowhere.
    TypeKey(grid(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid().selection().commandRow(), 5);
    TypeKey(grid(), Qt::Key_Up);
    QCOMPARE(grid().selection().commandRow(), 4);
    // Key_Menu opens the context menu for the cursor row, Gate.
    TypeKey(grid(), Qt::Key_Menu);
    QMenu& menu = child<QMenu>("PopupMenu1");
    QVERIFY(menu.isVisible());
    for (const QAction* item : menu.actions())
        QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
    menu.hide();
    // Sends http links to openUrl, so if Browser1 acted it would be recorded in m_openedUrls.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    // Removes the handler on every way out of the test, including a failed check.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
    // Each action is enabled by hand before it is triggered. The check is therefore that the
    // command itself ignores a grey row, not only that the menu greyed it out.
    for (const char* command : {"RestartDevice1", "FactoryDefault1", "Info1", "Browser1", "NetworkSetup1"}) {
        child<QAction>(command).setEnabled(true);
        child<QAction>(command).trigger();
    }
    // A double click on Gate's row must not act either.
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, CellCenter(grid(), 4));
    // No message box and no opened page: none of these commands did anything for row 4.
    QVERIFY(m_fixture->boxes().empty());
    QVERIFY2(m_openedUrls.isEmpty(), qPrintable(m_openedUrls.join(' ')));

    // Every row selected with the pointer: the commands count and reach the heard devices only.
    ClickRow(grid(), 1);
    QTest::keyPress(&grid(), Qt::Key_Shift);
    ClickRow(grid(), 5, Qt::ShiftModifier);
    QTest::keyRelease(&grid(), Qt::Key_Shift);
    QCOMPARE(grid().selection().selectionList().size(), std::size_t(5));
    // The menu still opens for a selection that holds grey rows.
    RightClickRow(grid(), 1);
    QVERIFY(menu.isVisible());
    menu.hide();
    QString signInFor;
    // Records whom the sign-in form names, then cancels it.
    ModalAnswer<TSignInForm> cancel([&](TSignInForm& form) {
        signInFor = form.findChild<QLabel*>("ServerLabel")->text();
        form.reject();
    });
    // Restart asks to sign in first. After the cancel, the last box must name Lobby's address
    // once, for Lobby only and not again for Gate, and must not name Yard's address at all.
    child<QAction>("RestartDevice1").trigger();
    QVERIFY(cancel.seen());
    const QString confirmation = m_fixture->boxes().back().text;
    QVERIFY2(!confirmation.contains(QStringLiteral("10.77.3.7")) &&
                 confirmation.count(QStringLiteral("10.77.3.1")) == 1,
             qPrintable(confirmation));

    // The same capture, but signing in, for the Button2 run below.
    ModalAnswer<TSignInForm> signIn([&](TSignInForm& form) {
        signInFor = form.findChild<QLabel*>("ServerLabel")->text();
        form.LoginBtnClick();
    });
    QTest::mouseClick(&child<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(signIn.seen());
    // The sign-in names three devices: the two grey rows are not counted.
    QCOMPARE(signInFor, QStringLiteral("3 devices"));
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("Button2").isEnabled(), kCommandTimeoutMs);
    // The heard devices show the firmware they just reported. The grey rows keep the versions from
    // the file.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColFirmware),
             (std::vector<std::string>{"V2.4.1-cam", "V3.0.7-nvr", "V1.2.0-vds", "V0.9-file", "V0.8-file"}));
    const QStringList report =
        SavedReportLines(child<QPushButton>("SaveReportBtn"), m_data.filePath("run.csv"));
    // The saved report has four lines, and no line carries the grey rows' MAC endings :09 or :08.
    QCOMPARE(report.size(), qsizetype(4));
    QVERIFY2(!report.join('\n').contains(QStringLiteral(":09")) &&
                 !report.join('\n').contains(QStringLiteral(":08")),
             qPrintable(report.join('\n')));
    // The camera at 10.77.3.1 was asked once, by its own row.
    const QList<QByteArray> lines = m_devsim->log().mid(logBefore).split('\n');
    QCOMPARE(std::count_if(lines.begin(), lines.end(),
                           [](const QByteArray& line) { return line.contains(" http 10.77.3.1:"); }),
             1L);
    // The count still shows only the heard devices.
    QCOMPARE(child<QLabel>("Label1").text(), MainFormFixture::fromClient(QStringLiteral("3 devices found!")));
}

void MainFormSiteTest::aRefusalShownInAnotherLanguageIsNoVersion() {
    search();
    // Asked in French with a password no device takes, then shown in English again.
    child<QComboBox>("ComboBox4").setCurrentIndex(1);
    ModalAnswer<TSignInForm> signIn([](TSignInForm& form) {
        form.findChild<QLineEdit*>("PWEdit")->setText(QStringLiteral("wrong"));
        form.LoginBtnClick();
    });
    QTest::mouseClick(&child<QPushButton>("Button2"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("Button2").isEnabled(), kCommandTimeoutMs);
    // The refusal shows in the firmware column, in French: "Non autorisé" written as UTF-8.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColFirmware).front(), std::string("Non autoris\xC3\xA9"));
    // After the switch back to English every refusal reads "Unauthorized". The grid keeps a
    // refusal, not the French text, and shows it in the current language.
    child<QComboBox>("ComboBox4").setCurrentIndex(0);
    QCOMPARE(ColumnTexts(grid(), zeltra::kColFirmware),
             (std::vector<std::string>{"Unauthorized", "Unauthorized", "Unauthorized"}));

    const QString path = m_data.filePath(QStringLiteral("refused-everywhere.json"));
    // Saves a site where every device refused the sign-in.
    saveSite(path, QStringLiteral("Plant A"));
    const zeltra::SiteRead saved = zeltra::ReadSiteFile(path.toStdString());
    QVERIFY2(saved.site, saved.problem.c_str());
    // A refusal is no firmware version: the saved firmware is empty for every device, whatever
    // language showed it.
    for (const zeltra::SiteDevice& device : saved.site->devices)
        QCOMPARE(device.firmware, std::string());
}

void MainFormSiteTest::aRefusedSiteFileLeavesTheGridAsItWas_data() {
    // Empty content: a folder where the file should be.
    QTest::addColumn<QByteArray>("content");
    // Each row's content is written to one path. The last row, with empty content, makes a folder
    // there instead.
    QTest::newRow("not JSON") << QByteArray("devices: none");
    QTest::newRow("another format") << QByteArray(R"({"format": "other", "version": 1, "devices": []})");
    QTest::newRow("a newer version") << QByteArray(
        R"({"format": "zeltra-site", "version": 2, "name": "x", "devices": []})");
    QTest::newRow("unreadable") << QByteArray();
}

void MainFormSiteTest::aRefusedSiteFileLeavesTheGridAsItWas() {
    QFETCH(QByteArray, content);
    search();
    // A grid with two grey rows from an earlier comparison, so the test can show that the refused
    // file leaves that comparison in place.
    compareWith(writeSite(QStringLiteral("gone.json"), SiteWithTwoGoneCameras()));
    const std::vector<QString> before = changes();
    const std::vector<std::string> names = ColumnTexts(grid(), zeltra::kColName);

    const QString path = m_data.filePath(QStringLiteral("refused"));
    // The data rows share the path "refused". Removing both a file and a folder lets each row
    // start from nothing, whatever the row before left there.
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (content.isEmpty()) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    compareWith(path);
    // One message box, for the refusal only.
    QCOMPARE(m_fixture->boxes().size(), std::size_t(1));
    const QString text = m_fixture->boxes().back().text;
    // The message opens with a fixed heading, names the path in native form, and must be at least
    // 50 characters longer than the path, so it carries a reason and not just the heading and the
    // path.
    QVERIFY2(text.startsWith(QStringLiteral("This file cannot be compared with the list.\n")) &&
                 text.contains(QDir::toNativeSeparators(path)) &&
                 text.size() > QDir::toNativeSeparators(path).size() + 50,
             qPrintable(text));
    // The names, the Change texts and the two grey rows are all as they were before the refused
    // file.
    QCOMPARE(ColumnTexts(grid(), zeltra::kColName), names);
    QCOMPARE(changes(), before);
    QCOMPARE(grid().missingRowCount(), 2);
}

void MainFormSiteTest::theHandoverReportIsAWebPageOrAPdf() {
    search();
    // The comparison supplies the site name "Plant A" and the grey Yard row that the page must
    // show.
    compareWith(writeSite(QStringLiteral("gone.json"), SiteWithTwoGoneCameras()));

    const QString page = m_data.filePath(QStringLiteral("handover.html"));
    clickWithFile("Handover1", page);
    const QByteArray html = ReadAll(page);
    // The page must be HTML with an inline SVG, and must name a heard device, the site and a grey
    // row.
    QVERIFY2(html.contains("<html") && html.contains("Recorder") && html.contains("Plant A") &&
                 html.contains("Yard") && html.contains("<svg"),
             html.constData());

    // The extension is in capitals: the output is still expected to be a PDF.
    const QString pdfPath = m_data.filePath(QStringLiteral("handover.PDF"));
    clickWithFile("Handover1", pdfPath);
    const QByteArray pdf = ReadAll(pdfPath);
    QVERIFY2(pdf.startsWith("%PDF-"), pdf.left(16).constData());
    // A PDF page object. The \s* accepts the names with or without a space between them.
    QVERIFY(
        QRegularExpression(QStringLiteral("/Type\\s*/Page\\b")).match(QString::fromLatin1(pdf)).hasMatch());
    // An embedded image, checked in both spellings with and without a space.
    QVERIFY(pdf.contains("/Subtype /Image") || pdf.contains("/Subtype/Image"));
    QVERIFY(m_fixture->boxes().empty());

    // A folder where the report should go: refused, and the folder stays.
    const QString folder = m_data.filePath(QStringLiteral("taken.pdf"));
    // A folder stands where the report should be written.
    QVERIFY(QDir().mkpath(folder));
    clickWithFile("Handover1", folder);
    // One message box, starting "File Error.".
    QCOMPARE(m_fixture->boxes().size(), std::size_t(1));
    QVERIFY(m_fixture->boxes().back().text.startsWith(QStringLiteral("File Error.\n")));
    // The folder is still there after the refusal.
    QVERIFY(QFileInfo(folder).isDir());
}

// Builds the test's main(), which runs the slots above in order.
QTEST_MAIN(MainFormSiteTest)
#include "main_form_site_test.moc"
