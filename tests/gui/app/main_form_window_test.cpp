// The main window as a laptop shows it: its icon, the size it opens at on a 1366x768 screen, a typical
// list's columns inside it, and the size and column widths the settings file keeps. The screen is the
// offscreen platform's, set to 1366x768 before the application starts.

#include "dialogs/info_form.h"
#include "discovery/com_unit_info.h"
#include "grid/device_grid.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"
#include "main_form_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <fstream>

using zeltra::GridRow;
using zeltra::gui::DeviceGrid;

namespace {

// The one screen size used twice: main writes it into the offscreen platform's screen file, and
// the tolerant-read rows derive from it the largest size a saved window is cut down to, 1366-16 by
// 768-40, that is 1350x728.
constexpr QSize kScreen(1366, 768);
// The settings file's own lines, in their order, before the window's.
const QStringList kEarlierKeys = {"SearchMethod", "IpRelay",       "IpRelay",      "Protocol", "ProjectType",
                                  "UPnPSearch",   "CustomSort",    "ID",           "PW",       "RememberMe",
                                  "MultiLan",     "VerifyUpgrade", "LocalAdapter", "DelayTime"};

// The sample devices as a search lists them with their firmware read, and a UPnP camera's row.
const std::vector<GridRow> kSampleRows = {
    {"MP-2130", "MegaPixelCamera", "Lobby", "127.0.0.11", "80", "255.0.0.0", "02:5A:45:00:10:01",
     "V2.1.4 build 0930"},
    {"NVR-1608", "NVR", "Recorder", "127.0.0.12", "8080", "255.255.255.0", "02:5A:45:00:10:02",
     "V3.0.7 build 1211"},
    {"DVR-0804", "DVR", "Back door", "127.0.0.13", "80", "255.255.255.0", "02:5A:45:00:10:03",
     "V1.12.30 build 110915"},
};
// A UPnP camera's row carries kUpnpMark in the netmask, MAC and firmware columns in place of
// values, and its location text keeps its trailing space as written.
const GridRow kUpnpRow = {
    "VivoTek 7000 Series", "VivoTek 7000 Series", "Parking West ",  "192.168.100.201", "80",
    zeltra::kUpnpMark,     zeltra::kUpnpMark,     zeltra::kUpnpMark};

// Empty parts are dropped, so the newline that ends the file gives no empty last line, and list
// lengths and slices count real lines only.
QStringList Lines(const QByteArray& content) {
    return QString::fromUtf8(content).split(u'\n', Qt::SkipEmptyParts);
}

// Each key is the text up to the first space; "WindowSize 1000 560" gives "WindowSize", and a line
// with no space gives the whole line.
QStringList Keys(const QStringList& lines) {
    QStringList keys;
    for (const QString& line : lines)
        keys << line.section(u' ', 0, 0);
    return keys;
}

} // namespace

// Each test gets a new fixture, and the form is opened only by the test itself, so one test can
// open, close and reopen the form and read, in between, the settings file the close wrote.
class MainFormWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<MainFormFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void theWindowAndItsDialogsCarryTheIcon();
    void aTypicalListShowsEveryColumn_data();
    void aTypicalListShowsEveryColumn();
    void sizeMaximisedStateAndColumnWidthsComeBack();
    void savedWindowValuesAreReadTolerantly_data();
    void savedWindowValuesAreReadTolerantly();

private:
    template <class T> T& child(const char* name) const { return m_fixture->child<T>(name); }
    DeviceGrid& grid() const { return child<DeviceGrid>("StringGrid1"); }

    std::unique_ptr<MainFormFixture> m_fixture;
};

void MainFormWindowTest::theWindowAndItsDialogsCarryTheIcon() {
    const zeltra::gui::TMainForm& form = m_fixture->open();
    const QIcon icon = form.windowIcon();
    QVERIFY(!icon.isNull());
    // The title bar's size and the task switcher's both drawn, not scaled from one image.
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(256, 256)})
        QVERIFY2(icon.availableSizes().contains(size), qPrintable(QStringLiteral("%1").arg(size.width())));
    // A dialog with no owner window takes it too.
    const zeltra::gui::TFormInfo dialog;
    // Equal cache keys show the dialog uses the very icon the main window has, not merely one that
    // looks alike.
    QCOMPARE(dialog.windowIcon().cacheKey(), icon.cacheKey());
}

void MainFormWindowTest::aTypicalListShowsEveryColumn_data() {
    QTest::addColumn<int>("language"); // 0 English, 1 French, 2 Chinese
    QTest::addColumn<bool>("upnpRow");
    QTest::addColumn<QString>("longName");
    QTest::addColumn<bool>("skipped"); // the first row's Firmware cell says its device was skipped
    QTest::newRow("sample devices") << 0 << false << QString() << false;
    QTest::newRow("and a UPnP row") << 0 << true << QString() << false;
    QTest::newRow("in French") << 1 << true << QString() << false;
    // One name of 120 characters elides instead of pushing the others out.
    QTest::newRow("a very long name") << 1 << true << QString(120, u'W') << false;
    // The skipped-device rows repeat in three languages because the status text, and so the width
    // it needs, differs in each.
    QTest::newRow("a skipped device") << 0 << true << QString() << true;
    QTest::newRow("a skipped device, in French") << 1 << true << QString() << true;
    QTest::newRow("a skipped device, in Chinese") << 2 << true << QString() << true;
}

void MainFormWindowTest::aTypicalListShowsEveryColumn() {
    QFETCH(int, language);
    QFETCH(bool, upnpRow);
    QFETCH(QString, longName);
    QFETCH(bool, skipped);
    zeltra::gui::TMainForm& form = m_fixture->open();
    // At its default size the frame fits inside the 1366x768 screen's available area before any
    // rows are added.
    QVERIFY(form.screen()->availableGeometry().contains(form.frameGeometry()));
    // The language is chosen before the rows go in, so the column titles and the skipped status
    // are measured in that language.
    child<QComboBox>("ComboBox4").setCurrentIndex(language);
    DeviceGrid& list = grid();
    // Rows are appended between beginSearch and finishSearch, as a search lists them, and the
    // widths are measured after finishSearch.
    list.beginSearch();
    for (const GridRow& row : kSampleRows)
        list.appendRow(row);
    if (upnpRow)
        list.appendRow(kUpnpRow);
    if (!longName.isEmpty()) {
        GridRow row = kSampleRows.front();
        row[zeltra::kColName] = longName.toStdString();
        list.appendRow(row);
    }
    list.finishSearch();
    // The status stays empty unless the row skips, and only then is it written into the first
    // device row's Firmware cell.
    const std::string status = skipped ? zeltra::Text(zeltra::ItemStringEntry::SkippedNotForDevice) : "";
    if (skipped)
        list.setCell(1, zeltra::kColFirmware, status);
    // Pending events are handled so the header and viewport have their final sizes before any
    // width is read.
    QCoreApplication::processEvents();

    const int firmware = zeltra::kGridColumns - 1;
    // The last column's viewport position plus its width is where the columns end; at or within
    // the viewport width there is nothing to scroll sideways.
    const int rightEdge = list.columnViewportPosition(firmware) + list.columnWidth(firmware);
    QVERIFY2(rightEdge <= list.viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(rightEdge).arg(list.viewport()->width())));
    QVERIFY(!list.horizontalScrollBar()->isVisible());
    // Every title whole.
    for (int col = 0; col < zeltra::kGridColumns; ++col) {
        const QString title = list.horizontalHeaderItem(col)->text();
        // Strictly less than the column width, so every title is drawn whole.
        QVERIFY2(list.horizontalHeader()->fontMetrics().horizontalAdvance(title) < list.columnWidth(col),
                 qPrintable(title));
    }
    if (!longName.isEmpty())
        QVERIFY(list.columnWidth(zeltra::kColName) < list.fontMetrics().horizontalAdvance(longName));
    if (skipped) {
        const int needed = list.fontMetrics().horizontalAdvance(QString::fromStdString(status));
        QVERIFY2(needed < list.columnWidth(firmware),
                 qPrintable(QStringLiteral("%1 in %2").arg(needed).arg(list.columnWidth(firmware))));
    }
}

void MainFormWindowTest::sizeMaximisedStateAndColumnWidthsComeBack() {
    zeltra::gui::TMainForm& form = m_fixture->open();
    form.resize(1000, 560);
    grid().horizontalHeader()->resizeSection(zeltra::kColName, 260); // as the user drags its border
    // Closing and destroying the form writes the settings file that the lines below are read from.
    m_fixture->closeAndDestroy();
    QStringList lines = Lines(m_fixture->readSettings());
    // Only the order of the first fourteen keys is compared; their values are left alone.
    QCOMPARE(Keys(lines.mid(0, kEarlierKeys.size())), kEarlierKeys);
    // Only the dragged column keeps a width: Name, the third of eight columns, was set to 260, so
    // the line reads "0 0 260 0 0 0 0 0", and each 0 leaves that column to the grid.
    QCOMPARE(lines.mid(kEarlierKeys.size()), QStringList({"WindowSize 1000 560", "WindowMaximized Disable",
                                                          "ColumnWidths 0 0 260 0 0 0 0 0"}));

    zeltra::gui::TMainForm& again = m_fixture->open();
    QCOMPARE(again.size(), QSize(1000, 560));
    QCOMPARE(grid().columnWidth(zeltra::kColName), 260);
    // A column the user did not size still fits its texts.
    grid().setCell(1, zeltra::kColFirmware, "V1.12.30 build 110915 (beta)");
    // The Firmware column, which the user never sized, widens past the longer text set into it.
    QVERIFY(grid().columnWidth(zeltra::kColFirmware) >
            grid().fontMetrics().horizontalAdvance(QStringLiteral("V1.12.30 build 110915 (beta)")));

    again.showMaximized();
    QTRY_VERIFY(again.isMaximized());
    m_fixture->closeAndDestroy();
    lines = Lines(m_fixture->readSettings());
    // Closing while maximised still saves the 1000x560 normal size, with WindowMaximized set to
    // Available.
    QCOMPARE(lines.mid(kEarlierKeys.size(), 2),
             QStringList({"WindowSize 1000 560", "WindowMaximized Available"}));
    QVERIFY(m_fixture->open().isMaximized());
}

void MainFormWindowTest::savedWindowValuesAreReadTolerantly_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QSize>("size");    // empty: the default size; 1x1: the window's least
    QTest::addColumn<int>("nameWidth"); // 0: the grid's own width for the Name column
    const QSize defaults;
    // 1366-16 by 768-40, so 1350x728 is the cut-down size for a window saved on a larger screen.
    const QSize wholeScreen(kScreen.width() - 16, kScreen.height() - 40);
    QTest::newRow("an older file") << QByteArray() << defaults << 0;
    QTest::newRow("saved values") << QByteArray("WindowSize 1100 700\nColumnWidths 0 0 300\n")
                                  << QSize(1100, 700) << 300;
    QTest::newRow("from a larger monitor") << QByteArray("WindowSize 2560 1400\n") << wholeScreen << 0;
    QTest::newRow("columns from a larger monitor")
        << QByteArray("WindowSize 2560 1400\nColumnWidths 0 0 1500\n") << wholeScreen
        << 1500 * wholeScreen.width() / 2560;
    // A 10x10 size is below the form's least, so the expected size is its minimumSizeHint.
    QTest::newRow("too small") << QByteArray("WindowSize 10 10\n") << QSize(1, 1) << 0;
    QTest::newRow("zero size") << QByteArray("WindowSize 0 0\nColumnWidths 0 0 0 0\n") << defaults << 0;
    QTest::newRow("negative") << QByteArray("WindowSize -800 600\n") << defaults << 0;
    QTest::newRow("junk") << QByteArray("WindowSize wide\nColumnWidths a b 9x9 d\n") << defaults << 0;
    QTest::newRow("one number") << QByteArray("WindowSize 1100\n") << defaults << 0;
    // A number too large for an int is dropped and the default size is kept.
    QTest::newRow("beyond any screen") << QByteArray("WindowSize 99999999999 600\n") << defaults << 0;
    QTest::newRow("a column beyond reason") << QByteArray("ColumnWidths 0 0 1000000\n") << defaults << 0;
    QTest::newRow("a key with nothing")
        << QByteArray("WindowSize\nWindowMaximized\nColumnWidths\n") << defaults << 0;
}

void MainFormWindowTest::savedWindowValuesAreReadTolerantly() {
    QFETCH(QByteArray, lines);
    QFETCH(QSize, size);
    QFETCH(int, nameWidth);
    // The file a first start writes, with the lines of the row after it.
    m_fixture->open();
    // The default Name width and window size are taken from a first start before any window lines
    // exist.
    const int gridNameWidth = grid().columnWidth(zeltra::kColName);
    const QSize defaultSize = m_fixture->form().size();
    m_fixture->closeAndDestroy();
    // Only the first fourteen lines are kept, dropping the window lines the close just wrote, and
    // the row's lines are appended after them.
    const QStringList own = Lines(m_fixture->readSettings()).mid(0, kEarlierKeys.size());
    m_fixture->writeSettings(own.join(u'\n').toUtf8() + '\n' + lines);

    zeltra::gui::TMainForm& form = m_fixture->open();
    // An empty expected size means the default, 1x1 means the form's minimumSizeHint, and anything
    // else is the exact size.
    QCOMPARE(form.size(), size.isEmpty() ? defaultSize : size == QSize(1, 1) ? form.minimumSizeHint() : size);
    QVERIFY(!form.isMaximized());
    QVERIFY(form.screen()->availableGeometry().contains(form.frameGeometry()));
    if (nameWidth > 0)
        QCOMPARE(grid().columnWidth(zeltra::kColName), nameWidth);
    else if (form.size() == defaultSize)
        QCOMPARE(grid().columnWidth(zeltra::kColName), gridNameWidth);
    // Columns the grid sizes end at the viewport's right edge.
    const int last = zeltra::kGridColumns - 1;
    // Equality, not merely fitting: the columns the grid sizes fill the viewport up to its right
    // edge.
    QCOMPARE(grid().columnViewportPosition(last) + grid().columnWidth(last), grid().viewport()->width());
}

// The offscreen platform's screen is 800x600 unless a configuration file names another.
int main(int argc, char** argv) {
    // The temporary folder lives until main returns, so the screen file exists for as long as the
    // application runs.
    QTemporaryDir config;
    if (!config.isValid())
        qFatal("no temporary folder for the screen configuration");
    const QString path = config.filePath(QStringLiteral("screen.json"));
    // The file describes one screen, named laptop, at kScreen's size and 96 logical DPI.
    std::ofstream(path.toStdString())
        << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": )" << kScreen.width()
        << R"(, "height": )" << kScreen.height() << R"(, "logicalDpi": 96}]})";
    // The platform and its configuration file are read when QApplication is built, so the variable
    // has to be set before that; QTEST_MAIN would build the application too soon.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
    QApplication app(argc, argv);
    MainFormWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_form_window_test.moc"
