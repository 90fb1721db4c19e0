// The main window on a laptop with two networks and an unplugged port, against zeltra-devsim on each
// network: the "All adapters" entry, the result line that names where the search looked, the warned
// rows, the detail's adapter, a network setup that leaves from the device's adapter and "Export list...".
// Every search broadcasts, so this suite runs only inside scripts/netns-run with a second network.

#include "common/file_chooser_service.h"
#include "devsim_process.h"
#include "dialogs/group_ip_setup_form.h"
#include "dialogs/info_form.h"
#include "dialogs/net_form.h"
#include "dialogs/sign_in_form.h"
#include "grid/device_grid.h"
#include "grid_clicks.h"
#include "main_form_fixture.h"
#include "modal_answer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <set>
#include <sys/stat.h>

using zeltra::gui::DeviceGrid;

namespace {

constexpr int kSearchTimeoutMs = 30000;
// An adapter that is up without carrier, sorting before both networks: never listed, never searched.
const QString kUnplugged = QStringLiteral("10.0.0.5");

// The first network, 10.77.0.0/16 ($ZELTRA_CLIENT_ADDR).
const QByteArray kFirstLan = R"({"devices": [
  {"ip": "10.77.1.1", "model": "MP-2130", "proj": "MegaPixelCamera", "name": "Plain", "mac": "02:5A:45:10:00:01"},
  {"ip": "10.77.1.2", "model": "VS-1040", "proj": "VideoServer", "name": "Same IP A", "mac": "02:5A:45:10:00:02"},
  {"ip": "10.77.1.5", "model": "MP-5320", "proj": "MegaPixelCamera", "name": "Twin A", "mac": "02:5A:45:10:00:05"}
]})";
// The second network, 192.168.1.0/24 ($ZELTRA_CLIENT_ADDR2).
const QByteArray kSecondLan = R"({"devices": [
  {"ip": "192.168.1.30", "model": "MP-2130", "proj": "MegaPixelCamera", "name": "Warehouse", "mac": "02:5A:45:20:00:01",
   "netmask": "255.255.255.0", "gateway": "192.168.1.1", "dns": "192.168.1.1", "idpw": "1"},
  {"ip": "10.77.1.2", "model": "VS-1040", "proj": "VideoServer", "name": "Same IP B", "mac": "02:5A:45:10:00:03"},
  {"ip": "192.168.1.6", "model": "MP-5320", "proj": "MegaPixelCamera", "name": "Twin B", "mac": "02:5A:45:10:00:05"},
  {"ip": "172.16.5.5", "model": "DVR-0804", "proj": "DVR", "name": "Elsewhere", "mac": "02:5A:45:20:00:09"}
]})";

const QString kIpText = QStringLiteral(
    "Another device answers on this IP address: give one of them a new address with Network Setup");
const QString kMacText =
    QStringLiteral("Another device answers with this MAC address: make sure which device "
                   "is meant before changing its settings");

QString First() {
    return qEnvironmentVariable("ZELTRA_CLIENT_ADDR");
}

QString Second() {
    return qEnvironmentVariable("ZELTRA_CLIENT_ADDR2");
}

int RowOf(const DeviceGrid& grid, const char* name) {
    for (int row = 1; row < grid.gridRowCount(); ++row)
        if (grid.cellText(row, zeltra::kColName) == name)
            return row;
    return -1;
}

// The tooltip the grid shows for a cell, as a pointer resting on it asks for it.
QString TooltipOf(DeviceGrid& grid, int row, int col) {
    QToolTip::hideText();
    const QPoint at = zeltra::test::CellCenter(grid, row, col);
    QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Ip(const QStringList& args) {
    return QProcess::execute(QStringLiteral("ip"), args) == 0;
}

} // namespace

class MainFormAdaptersTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyUsableAdapterIsSearchedByDefaultAndNamed();
    void anAdapterThatLostItsAddressIsLeftOutOfTheNextSearch();
    void upnpSearchesFromEveryAdapter();
    void warnedRowsShowAnIconAndSayWhatToDo();
    void networkSetupLeavesFromTheAdapterTheDeviceWasHeardOn();
    void batchNetworkSetupSendsEachRowFromItsOwnAdapter();
    void exportListWritesTheRowsAsZeltraCliDoes();

private:
    template <class T> T& child(const char* name) const { return m_fixture->child<T>(name); }
    DeviceGrid& grid() const { return child<DeviceGrid>("StringGrid1"); }
    void searchQuickly();

    QTemporaryDir m_data;
    std::unique_ptr<MainFormFixture> m_fixture;
    std::unique_ptr<DevsimProcess> m_firstLan;
    std::unique_ptr<DevsimProcess> m_secondLan;
};

void MainFormAdaptersTest::initTestCase() {
    if (DeviceNamespace().isEmpty() || qEnvironmentVariable("ZELTRA_DEVNS2").isEmpty())
        QSKIP("searches broadcast: run this suite through scripts/netns-run with a second network (--lan)");
    // Its peer stays down, so it has no carrier; it goes with the namespace.
    QVERIFY(Ip({"link", "add", "zu0", "type", "veth", "peer", "name", "zu1"}));
    QVERIFY(Ip({"addr", "add", kUnplugged + QStringLiteral("/24"), "dev", "zu0"}));
    QVERIFY(Ip({"link", "set", "zu0", "up"}));
}

void MainFormAdaptersTest::init() {
    m_firstLan = std::make_unique<DevsimProcess>(
        QStringList({"--bind", "0.0.0.0", "--verbose", "--config", WriteSiteFile(m_data, kFirstLan)}));
    // One file name per network: the first simulator has read its own already.
    QTemporaryDir second;
    m_secondLan = std::make_unique<DevsimProcess>(
        QStringList({"--bind", "0.0.0.0", "--verbose", "--config", WriteSiteFile(second, kSecondLan)}), 120,
        qEnvironmentVariable("ZELTRA_DEVNS2"));
    m_fixture = std::make_unique<MainFormFixture>();
    m_fixture->open();
}

void MainFormAdaptersTest::cleanup() {
    m_fixture.reset();
    m_secondLan.reset();
    m_firstLan.reset();
}

void MainFormAdaptersTest::searchQuickly() {
    QVERIFY(m_fixture->chooseShortDelay());
    QTest::mouseClick(&child<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("Button1").isEnabled(), kSearchTimeoutMs);
}

void MainFormAdaptersTest::everyUsableAdapterIsSearchedByDefaultAndNamed() {
    const QComboBox& local = child<QComboBox>("ComboBox3");
    QStringList listed;
    for (int i = 0; i < local.count(); ++i)
        listed << local.itemText(i);
    QCOMPARE(listed, QStringList({"All adapters", First(), Second()}));
    QCOMPARE(local.currentIndex(), 0);

    searchQuickly();
    QCOMPARE(grid().gridRowCount(), 8);
    const QString searched = QStringLiteral(" (%1, %2)").arg(First(), Second());
    QCOMPARE(child<QLabel>("Label1").text(), QStringLiteral("7 devices found!") + searched);
    // The line keeps the addresses through a language switch.
    child<QComboBox>("ComboBox4").setCurrentIndex(1);
    QCOMPARE(child<QLabel>("Label1").text(), QStringLiteral("7 appareils trouvés\u00A0!") + searched);
    QCOMPARE(local.itemText(0), QStringLiteral("Toutes les cartes réseau"));
}

void MainFormAdaptersTest::anAdapterThatLostItsAddressIsLeftOutOfTheNextSearch() {
    searchQuickly();
    QCOMPARE(grid().gridRowCount(), 8);
    // The second network's address goes, as when Wi-Fi drops or a DHCP lease changes; it comes back for
    // the next test. zc1 is the second network's adapter (scripts/netns-run).
    const QString second = Second() + QStringLiteral("/24");
    QVERIFY(Ip({"addr", "del", second, "dev", "zc1"}));
    const auto restore = qScopeGuard([&second] { Ip({"addr", "add", second, "dev", "zc1"}); });

    searchQuickly();
    QCOMPARE(child<QLabel>("Label1").text(), QStringLiteral("3 devices found! (%1)").arg(First()));
    QCOMPARE(RowOf(grid(), "Warehouse"), -1);
    QVERIFY(RowOf(grid(), "Plain") > 0);
    const QComboBox& local = child<QComboBox>("ComboBox3");
    QCOMPARE(local.count(), 2); // "All adapters" and the first network
    QCOMPARE(local.currentIndex(), 0);
}

void MainFormAdaptersTest::upnpSearchesFromEveryAdapter() {
    // Two UPnP devices (AXIS and Vivotek) on the second network only.
    QTemporaryDir second;
    m_secondLan.reset(); // its port is taken again
    m_secondLan = std::make_unique<DevsimProcess>(
        QStringList({"--bind", "0.0.0.0", "--verbose", "--config", WriteSiteFile(second, kSecondLan),
                     "--upnp", qEnvironmentVariable("ZELTRA_DEVICE_ADDR2"), "--upnp-devices", "2",
                     "--upnp-first-ip", "192.168.1.100"}),
        120, qEnvironmentVariable("ZELTRA_DEVNS2"));
    child<QCheckBox>("CheckBox1").setChecked(true);
    searchQuickly();
    std::set<std::string> upnp;
    for (int row = 1; row < grid().gridRowCount(); ++row)
        if (grid().cellText(row, zeltra::kColMac) == "NULL")
            upnp.insert(grid().cellText(row, zeltra::kColIp));
    QCOMPARE(upnp, (std::set<std::string>{"192.168.1.100", "192.168.1.101"}));
    QVERIFY(m_secondLan->log().contains("SSDP: M-SEARCH from"));
}

void MainFormAdaptersTest::warnedRowsShowAnIconAndSayWhatToDo() {
    searchQuickly();
    QCOMPARE(grid().gridRowCount(), 8);
    const QString secondSubnet = QStringLiteral("Not reachable from %1/24: use Network Setup").arg(Second());
    const struct {
        const char* name;
        QString warning;
    } cases[] = {
        {"Plain", QString()},        {"Warehouse", QString()},
        {"Same IP A", kIpText},      {"Same IP B", kIpText + u'\n' + secondSubnet},
        {"Twin A", kMacText},        {"Twin B", kMacText},
        {"Elsewhere", secondSubnet},
    };
    for (const auto& c : cases) {
        const int row = RowOf(grid(), c.name);
        QVERIFY2(row > 0, c.name);
        QCOMPARE(grid().rowWarning(row), c.warning);
        // Every cell of the row says it.
        for (const int col : {zeltra::kColModel, zeltra::kColMac})
            QCOMPARE(TooltipOf(grid(), row, col), c.warning);
    }

    // Sorted the other way and in another language, each warning stays with its device.
    child<QComboBox>("ComboBox4").setCurrentIndex(1);
    zeltra::test::ClickTitle(grid(), zeltra::kColName);
    QCOMPARE(grid().rowWarning(RowOf(grid(), "Plain")), QString());
    QCOMPARE(grid().rowWarning(RowOf(grid(), "Elsewhere")),
             QStringLiteral("Injoignable depuis %1/24 : utilisez Configuration réseau").arg(Second()));
}

void MainFormAdaptersTest::networkSetupLeavesFromTheAdapterTheDeviceWasHeardOn() {
    searchQuickly();
    const int row = RowOf(grid(), "Warehouse");
    QVERIFY(row > 0);
    zeltra::test::RightClickRow(grid(), row);
    child<QMenu>("PopupMenu1").hide();

    // The detail names the adapter it was heard on.
    QString adapter;
    ModalAnswer<zeltra::gui::TFormInfo> detail([&adapter](zeltra::gui::TFormInfo& form) {
        adapter = form.findChild<QLineEdit*>(QStringLiteral("EditLocal"))->text();
        form.accept();
    });
    child<QAction>("Info1").trigger();
    QVERIFY(detail.seen());
    QCOMPARE(adapter, Second());

    ModalAnswer<zeltra::gui::TSignInForm> signIn(
        [](zeltra::gui::TSignInForm& form) { form.LoginBtnClick(); });
    ModalAnswer<zeltra::gui::TNetForm> setup([](zeltra::gui::TNetForm& form) {
        form.findChild<QRadioButton*>(QStringLiteral("RadioButtonStatic"))->setChecked(true);
        form.findChild<QLineEdit*>(QStringLiteral("LabeledEditIP"))->setText(QStringLiteral("192.168.1.31"));
        form.BtnApplyClick();
    });
    child<QAction>("NetworkSetup1").trigger();
    QVERIFY(setup.seen());
    QVERIFY(signIn.seen());
    QVERIFY2(m_secondLan->log().contains("set-network from " + Second().toLatin1() + ":6667"),
             m_secondLan->log().constData());
    // The row moved with its device, and keeps its adapter.
    QCOMPARE(grid().cellText(row, zeltra::kColIp), std::string("192.168.1.31"));
}

void MainFormAdaptersTest::batchNetworkSetupSendsEachRowFromItsOwnAdapter() {
    searchQuickly();
    zeltra::test::ClickRow(grid(), RowOf(grid(), "Plain"));
    QTest::keyPress(&grid(), Qt::Key_Control);
    zeltra::test::ClickRow(grid(), RowOf(grid(), "Warehouse"), Qt::ControlModifier);
    QTest::keyRelease(&grid(), Qt::Key_Control);
    QCOMPARE(grid().selection().selectionList().size(), std::size_t{2});
    zeltra::test::RightClickRow(grid(), RowOf(grid(), "Warehouse"));
    child<QMenu>("PopupMenu1").hide();

    ModalAnswer<zeltra::gui::TSignInForm> signIn(
        [](zeltra::gui::TSignInForm& form) { form.LoginBtnClick(); });
    ModalAnswer<zeltra::gui::TGroupIpSetupForm> batch([](zeltra::gui::TGroupIpSetupForm& form) {
        form.findChild<QRadioButton*>(QStringLiteral("DHCPRadio"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.running(), kSearchTimeoutMs);
        form.close();
    });
    child<QAction>("NetworkSetup1").trigger();
    QVERIFY(batch.seen());
    QVERIFY(signIn.seen());
    QVERIFY2(m_firstLan->log().contains("set-network from " + First().toLatin1() + ":6667"),
             m_firstLan->log().constData());
    QVERIFY2(m_secondLan->log().contains("set-network from " + Second().toLatin1() + ":6667"),
             m_secondLan->log().constData());
}

void MainFormAdaptersTest::exportListWritesTheRowsAsZeltraCliDoes() {
    QPushButton& exportList = child<QPushButton>("ExportList1");
    QVERIFY(!exportList.isEnabled()); // nothing listed yet
    searchQuickly();
    QVERIFY(exportList.isEnabled());

    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString json = QStringLiteral("JSON (*.json)");
    const QString allFiles = QStringLiteral("All files (*)");
    zeltra::gui::ChosenFile chosen;
    zeltra::gui::SetFileChooserInterceptor(
        [&chosen](const zeltra::gui::FileChooserRequest&) { return chosen; });
    const auto restoreChooser = qScopeGuard([] { zeltra::gui::SetFileChooserInterceptor({}); });

    chosen = {m_data.filePath(QStringLiteral("site.csv")), csv};
    QTest::mouseClick(&exportList, Qt::LeftButton);
    const QList<QByteArray> lines = ReadAll(chosen.path).split('\n');
    QCOMPARE(lines.size(), 9); // titles, seven devices, the last line's end
    QCOMPARE(lines[0], QByteArray("Model,Project,Name,IP,Port,Netmask,MAC,Firmware,local,warnings"));
    const auto sameIpB = std::find_if(lines.begin(), lines.end(), [](const QByteArray& line) {
        return line.startsWith("VS-1040,VideoServer,Same IP B,10.77.1.2,");
    });
    QVERIFY(sameIpB != lines.end());
    QVERIFY2(sameIpB->endsWith(",02:5A:45:10:00:03,," + Second().toLatin1() + ",ip-conflict;other-subnet"),
             sameIpB->constData());

    // A name ending in .csv or .json is written as it says; otherwise the file type chosen decides, and a
    // bare name gets its extension. The JSON holds the Firmware column as the grid shows it.
    grid().setCell(RowOf(grid(), "Plain"), zeltra::kColFirmware, "V2.4.1");
    const struct {
        QString name;
        QString filter;
        QString written;
    } jsonFiles[] = {
        {QStringLiteral("devices"), json, QStringLiteral("devices.json")},
        {QStringLiteral("site.txt"), json, QStringLiteral("site.txt")},
        {QStringLiteral("list."), json, QStringLiteral("list.json")},
        {QStringLiteral("site.JSON"), allFiles, QStringLiteral("site.JSON")},
        {QStringLiteral("named.json"), csv, QStringLiteral("named.json")},
    };
    for (const auto& [name, filter, written] : jsonFiles) {
        chosen = {m_data.filePath(name), filter};
        QTest::mouseClick(&exportList, Qt::LeftButton);
        const QJsonArray records = QJsonDocument::fromJson(ReadAll(m_data.filePath(written))).array();
        QVERIFY2(records.size() == 7, qPrintable(written));
        QMap<QString, QJsonObject> byName;
        for (const auto& value : records)
            byName.insert(value[QStringLiteral("name")].toString(), value.toObject());
        QCOMPARE(byName.value(QStringLiteral("Plain"))[QStringLiteral("local")].toString(), First());
        QCOMPARE(byName.value(QStringLiteral("Warehouse"))[QStringLiteral("local")].toString(), Second());
        QCOMPARE(byName.value(QStringLiteral("Plain"))[QStringLiteral("firmware")].toString(),
                 QStringLiteral("V2.4.1"));
        // Not read yet: there, and empty.
        QCOMPARE(byName.value(QStringLiteral("Warehouse"))[QStringLiteral("firmware")],
                 QJsonValue(QString()));
    }
    QVERIFY(!QFile::exists(m_data.filePath(QStringLiteral("devices"))));
    QVERIFY(m_fixture->boxes().empty());

    // A bare name with the CSV type: CSV, in name.csv.
    chosen = {m_data.filePath(QStringLiteral("plain")), csv};
    QTest::mouseClick(&exportList, Qt::LeftButton);
    QVERIFY(ReadAll(m_data.filePath(QStringLiteral("plain.csv"))).startsWith("Model,Project,Name,"));
    // The JSON type chosen, then "named.csv" typed: CSV, as the name says.
    chosen = {m_data.filePath(QStringLiteral("named.csv")), json};
    QTest::mouseClick(&exportList, Qt::LeftButton);
    QVERIFY(ReadAll(m_data.filePath(QStringLiteral("named.csv"))).startsWith("Model,Project,Name,"));

    // A file that cannot be written: said, and nothing left behind.
    chosen = {m_data.filePath(QStringLiteral("no such folder/site.csv")), csv};
    QTest::mouseClick(&exportList, Qt::LeftButton);
    QCOMPARE(m_fixture->boxes().size(), std::size_t{1});
    QVERIFY2(
        m_fixture->boxes().front().text.startsWith(QStringLiteral("File Error.\n") + chosen.path + u'\n'),
        qPrintable(m_fixture->boxes().front().text));
    QCOMPARE(m_fixture->boxes().front().icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(chosen.path));

    // Never in place of what is not a regular file, nor of a file the dialog did not show ("plain.csv",
    // written above, when "plain" was chosen): said, and each left as it was.
    const QString fifo = m_data.filePath(QStringLiteral("fifo.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = m_data.filePath(QStringLiteral("link.csv"));
    QVERIFY(QFile::link(m_data.filePath(QStringLiteral("site.JSON")), link));
    const QByteArray plainCsv = ReadAll(m_data.filePath(QStringLiteral("plain.csv")));
    for (const QString& refused :
         {QStringLiteral("fifo.csv"), QStringLiteral("link.csv"), QStringLiteral("plain")}) {
        const std::size_t boxes = m_fixture->boxes().size();
        chosen = {m_data.filePath(refused), csv};
        QTest::mouseClick(&exportList, Qt::LeftButton);
        QVERIFY2(m_fixture->boxes().size() == boxes + 1, qPrintable(refused));
        QVERIFY2(m_fixture->boxes().back().text.startsWith(QStringLiteral("File Error.\n")),
                 qPrintable(m_fixture->boxes().back().text));
    }
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(ReadAll(link).startsWith('['));
    QCOMPARE(ReadAll(m_data.filePath(QStringLiteral("plain.csv"))), plainCsv);
    const std::size_t said = m_fixture->boxes().size();

    // Cancelled: nothing written, nothing said.
    chosen = {};
    QTest::mouseClick(&exportList, Qt::LeftButton);
    QCOMPARE(m_fixture->boxes().size(), said);
}

QTEST_MAIN(MainFormAdaptersTest)
#include "main_form_adapters_test.moc"
