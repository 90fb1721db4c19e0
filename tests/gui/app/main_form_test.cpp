// The main window without a search: start-up, the settings file, the delay button and the language
// switch. Nothing here presses the search button, so it runs on the machine's own network.

#include "grid/device_grid.h"
#include "main_form_fixture.h"
#include "net/adapters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using zeltra::GridRow;
using zeltra::gui::DeviceGrid;

namespace {

// The expected window title, which stays the same in every language.
const QString kCaption = QStringLiteral("Zeltra - 2.0.0.9");

// Three grid rows given straight to the grid, with no search. The fields follow the grid's
// columns: model, project, name, IP, port, netmask, MAC and an empty firmware.
const std::vector<GridRow> kRows = {
    {"MP-2130", "MegaPixelCamera", "Lobby", "10.77.1.1", "8080", "255.255.0.0", "02:5A:45:10:00:01", ""},
    {"DVR-0804", "DVR", "Office", "10.77.1.3", "80", "255.255.0.0", "02:5A:45:10:00:03", ""},
    {"VS-1040", "VideoServer", "Gate", "10.77.1.2", "80", "255.255.0.0", "02:5A:45:10:00:02", ""},
};

// The grid rows of the current selection, in the order the selection lists them.
std::vector<int> SelectedRows(const DeviceGrid& grid) {
    std::vector<int> rows;
    for (const zeltra::gui::logic::tRowSelected& entry : grid.selection().selectionList())
        rows.push_back(entry.row);
    return rows;
}

// The settings file's lines up to the window's size and column widths (main_form_window_test's).
QStringList Lines(const QByteArray& content) {
    // SkipEmptyParts drops blank lines and the split after the final newline, so mid(0, 14) keeps
    // the 14 entries from SearchMethod through DelayTime.
    return QString::fromUtf8(content).split(u'\n', Qt::SkipEmptyParts).mid(0, 14);
}

// This machine's usable adapters, as the local-address box lists them after "All adapters".
QStringList AdapterAddresses() {
    // Fills the table from this machine's adapters and returns their addresses in the order
    // SortedAdapterAddresses gives them.
    zeltra::AdapterAddressTable table;
    zeltra::GetAdapterAddresses(table);
    QStringList addresses;
    for (const std::string& address : zeltra::SortedAdapterAddresses(table))
        addresses << QString::fromStdString(address);
    return addresses;
}

// The local-address entry a start without a remembered one chooses, as the settings file names it.
QString DefaultAdapterSetting() {
    const QStringList addresses = AdapterAddresses();
    // With two or more adapters the setting is "All". With one it is that address. With none,
    // value(0) gives an empty string, so the line reads "LocalAdapter " with nothing after it.
    return addresses.size() > 1 ? QStringLiteral("All") : addresses.value(0);
}

} // namespace

class MainFormTest final : public QObject {
    Q_OBJECT

private slots:
    // A new fixture for each test, not yet opened, so a test can write a settings file before the
    // window starts.
    void init() { m_fixture = std::make_unique<MainFormFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void firstStartCreatesTheSettingsAndComesUpInEnglish();
    void startsInFrenchWithTheSettingsOfTheFile();
    void everyCloseWritesTheSettings();
    void button3CyclesTheDelaySettings_data();
    void button3CyclesTheDelaySettings();
    void switchingToFrenchAndBackKeepsRowsDelayAndFilter();
    void qtButtonsFollowTheLanguage();
    void leavingTheRelayBoxListsATypedAddressOnce();
    void protocolBoxOffersEveryWayAndTheSettingsKeepTheChoice();
    void theAdapterEntryAndTheDelayAreRemembered();

private:
    template <class T> T& child(const char* name) const { return m_fixture->child<T>(name); }
    void switchLanguage(int item) { child<QComboBox>("ComboBox4").setCurrentIndex(item); }

    std::unique_ptr<MainFormFixture> m_fixture;
};

void MainFormTest::firstStartCreatesTheSettingsAndComesUpInEnglish() {
    // Before the first open there is no settings folder at all, so open() is the one that creates
    // it.
    QVERIFY(!QFileInfo::exists(m_fixture->settingsFolder()));
    m_fixture->open();

    // The controls the language packs and the other windows address by name.
    for (const char* name : {"Button1", "Button2", "Button3"})
        child<QPushButton>(name);
    for (const char* name : {"RadioButton1", "RadioButton2"})
        child<QRadioButton>(name);
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "Proj"})
        child<QComboBox>(name);
    child<QCheckBox>("CheckBox1");
    child<QLabel>("Label1");
    child<DeviceGrid>("StringGrid1");
    // The memo and GroupBox2, the group holding the Proj filter, are hidden at start-up.
    QVERIFY(!child<QPlainTextEdit>("Memo1").isVisible());
    QVERIFY(!child<QGroupBox>("GroupBox2").isVisible());
    QCOMPARE(child<QComboBox>("Proj").parentWidget(), &child<QGroupBox>("GroupBox2"));
    QStringList items;
    for (QAction* item : child<QMenu>("PopupMenu1").actions()) {
        items << item->objectName();
        QVERIFY2(!item->isEnabled(), qPrintable(item->objectName())); // until the menu first opens
    }
    QCOMPARE(items, QStringList({"Info1", "Browser1", "NetworkSetup1", "SoftwareUpgrade1",
                                 "ConfigFileUpload1", "RestartDevice1", "FactoryDefault1"}));

    // The defaults: the Middle delay, Button2 off until a search lists devices, "IP" over grid
    // column 3, and a broadcast search. Broadcast enables the local-address box and disables the
    // relay box.
    QCOMPARE(m_fixture->form().windowTitle(), kCaption);
    QCOMPARE(child<QPushButton>("Button3").text(), QStringLiteral("Middle"));
    QVERIFY(!child<QPushButton>("Button2").isEnabled());
    QCOMPARE(child<DeviceGrid>("StringGrid1").cellText(0, 3), std::string("IP"));
    QVERIFY(child<QRadioButton>("RadioButton1").isChecked());
    QVERIFY(child<QComboBox>("ComboBox3").isEnabled());
    QVERIFY(!child<QComboBox>("ComboBox1").isEnabled());

    // "All adapters" first, chosen when more than one adapter can search; with one, that one.
    const QStringList addresses = AdapterAddresses();
    const QComboBox& local = child<QComboBox>("ComboBox3");
    QStringList listed;
    for (int i = 0; i < local.count(); ++i)
        listed << local.itemText(i);
    // Traced: with adapters a and b the box lists "All adapters", a, b, and index 0 is chosen.
    // With only a it lists "All adapters", a, and index 1 is chosen. With none the box is empty
    // and its index is -1.
    QCOMPARE(listed, addresses.isEmpty() ? QStringList() : QStringList({"All adapters"}) + addresses);
    QCOMPARE(local.currentIndex(), addresses.isEmpty() ? -1 : addresses.size() > 1 ? 0 : 1);

    // Written before the adapters are listed: no entry chosen yet.
    QCOMPARE(Lines(m_fixture->readSettings()),
             QStringList({"SearchMethod Broadcast", "IpRelay 192.168.0.0", "IpRelay 192.168.0.0",
                          "Protocol TCP", "ProjectType ALL", "UPnPSearch Disable", "CustomSort MODEL",
                          "ID NULL", "PW NULL", "RememberMe Disable", "MultiLan 0", "VerifyUpgrade Available",
                          "LocalAdapter ", "DelayTime Middle"}));

    // Start-up in its order: language, grid columns, settings, system, adapters.
    const QString log = m_fixture->log();
    // Each search starts where the last match was found, so every marker must appear after the one
    // before it in the log.
    qsizetype at = 0;
    for (const char* line : {"LanguageID[", "User LanguageID[", "AAA UI LanguageID[", "Col[0] - (",
                             "Col[7] - (", "WinVersion[", "AddrCount("}) {
        at = log.indexOf(QLatin1String(line), at);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or out of order: ") + line + "\n" + log));
    }
    // A clean first start shows no message box.
    QVERIFY(m_fixture->boxes().empty());
}

void MainFormTest::startsInFrenchWithTheSettingsOfTheFile() {
    // MultiLan 1 selects French. The relay list's first line is the placeholder, and the address
    // comes on the second. The file has no LocalAdapter or DelayTime line.
    m_fixture->writeSettings(
        "SearchMethod IpRelay\nIpRelay <Customized>\nIpRelay 10.1.2.3\nProtocol UDP\n"
        "ProjectType DVR\nUPnPSearch Available\nCustomSort IP\nID installer\nPW cGFzcw==\n"
        "RememberMe Available\nMultiLan 1\nVerifyUpgrade Disable\n");
    m_fixture->open();

    QCOMPARE(child<QComboBox>("ComboBox4").currentIndex(), 1);
    QCOMPARE(m_fixture->form().windowTitle(), kCaption);
    // The French count ends with a no-break space before the exclamation mark.
    QCOMPARE(child<QLabel>("Label1").text(), QStringLiteral("0 appareil trouvé\u00A0!"));
    QCOMPARE(child<QPushButton>("Button3").text(), QStringLiteral("Moyen"));
    QCOMPARE(child<QGroupBox>("GroupBox1").title(), QStringLiteral("Délai d'attente  "));
    QCOMPARE(child<DeviceGrid>("StringGrid1").cellText(0, 0), std::string("Modèle"));
    QCOMPARE(child<QMenu>("PopupMenu1").actions().front()->text(),
             QStringLiteral("Informations détaillées  "));
    QCOMPARE(child<QComboBox>("ComboBox1").itemText(0), QStringLiteral("<Personnalisé>"));
    QVERIFY(m_fixture->log().contains(QLatin1String("MultiLan[1]")));

    // Restored: the search method and the relay address. Reset at every start: protocol, filter, UPnP.
    QVERIFY(child<QRadioButton>("RadioButton2").isChecked());
    QVERIFY(child<QComboBox>("ComboBox1").isEnabled());
    QVERIFY(!child<QComboBox>("ComboBox3").isEnabled());
    // The placeholder line is not taken: the box shows the address from the second IpRelay line.
    QCOMPARE(child<QComboBox>("ComboBox1").currentText(), QStringLiteral("10.1.2.3"));
    QCOMPARE(child<QComboBox>("ComboBox2").currentText(), QStringLiteral("TCP"));
    QCOMPARE(child<QComboBox>("Proj").currentText(), QStringLiteral("ALL"));
    QVERIFY(!child<QCheckBox>("CheckBox1").isChecked());

    // The remembered credentials go back as they came.
    m_fixture->closeAndDestroy();
    // ID and PW come back unchanged. Protocol, ProjectType, UPnPSearch and CustomSort are written
    // with their start-up values, LocalAdapter with the default for this machine, and DelayTime as
    // Middle because the file had none.
    QCOMPARE(Lines(m_fixture->readSettings()),
             QStringList({"SearchMethod IpRelay", "IpRelay 10.1.2.3", "IpRelay 10.1.2.3", "Protocol TCP",
                          "ProjectType ALL", "UPnPSearch Disable", "CustomSort MODEL", "ID installer",
                          "PW cGFzcw==", "RememberMe Available", "MultiLan 1", "VerifyUpgrade Disable",
                          "LocalAdapter " + DefaultAdapterSetting(), "DelayTime Middle"}));
}

void MainFormTest::everyCloseWritesTheSettings() {
    m_fixture->open();
    // With the file removed, whatever is read after the close must have been written by that
    // close.
    QVERIFY(QFile::remove(m_fixture->settingsPath()));
    QTest::mouseClick(&child<QRadioButton>("RadioButton2"), Qt::LeftButton);
    QVERIFY(child<QComboBox>("ComboBox1").isEnabled());
    child<QComboBox>("ComboBox1").setEditText(QStringLiteral("10.9.8.7"));
    QVERIFY(child<QCheckBox>("CheckBox1").isEnabled());
    QTest::mouseClick(&child<QCheckBox>("CheckBox1"), Qt::LeftButton);
    switchLanguage(1);

    m_fixture->form().close();
    const QStringList lines = Lines(m_fixture->readSettings());
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines[0], QStringLiteral("SearchMethod IpRelay"));
    QCOMPARE(lines[1], QStringLiteral("IpRelay 10.9.8.7"));
    QCOMPARE(lines[2], QStringLiteral("IpRelay 10.9.8.7"));
    QCOMPARE(lines[5], QStringLiteral("UPnPSearch Available"));
    QCOMPARE(lines[10], QStringLiteral("MultiLan 1"));

    // A second attempt writes again.
    QVERIFY(QFile::remove(m_fixture->settingsPath()));
    // Shown again and closed for good: the second close has to write the same lines again.
    m_fixture->form().show();
    m_fixture->closeAndDestroy();
    QCOMPARE(Lines(m_fixture->readSettings()), lines);
}

// The caption order per language: start on Middle, then Long, Short, and back to Middle.
void MainFormTest::button3CyclesTheDelaySettings_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("English") << 0 << QStringList({"Middle", "Long", "Short", "Middle"});
    QTest::newRow("French") << 1 << QStringList({"Moyen", "Long", "Court", "Moyen"});
}

void MainFormTest::button3CyclesTheDelaySettings() {
    QFETCH(int, language);
    QFETCH(QStringList, captions);
    m_fixture->open();
    switchLanguage(language);
    QPushButton& button3 = child<QPushButton>("Button3");
    QCOMPARE(button3.text(), captions.front());
    for (qsizetype i = 1; i < captions.size(); ++i) {
        QTest::mouseClick(&button3, Qt::LeftButton);
        QCOMPARE(button3.text(), captions[i]);
    }
    // Only the exact texts cycle.
    button3.setText(captions.front() + QStringLiteral("  "));
    QTest::mouseClick(&button3, Qt::LeftButton);
    QCOMPARE(button3.text(), captions.front() + QStringLiteral("  "));
}

void MainFormTest::switchingToFrenchAndBackKeepsRowsDelayAndFilter() {
    m_fixture->open();
    DeviceGrid& grid = child<DeviceGrid>("StringGrid1");
    grid.beginSearch();
    for (const GridRow& row : kRows)
        grid.appendRow(row);
    grid.finishSearch();
    // Read back after finishSearch, in the order the grid lists them, so the check compares
    // against that order.
    std::vector<GridRow> rows;
    for (int row = 1; row < grid.gridRowCount(); ++row)
        rows.push_back(grid.row(row));

    QPushButton& button3 = child<QPushButton>("Button3");
    // Two clicks: Middle to Long, then Long to Short.
    QTest::mouseClick(&button3, Qt::LeftButton);
    QTest::mouseClick(&button3, Qt::LeftButton);
    QCOMPARE(button3.text(), QStringLiteral("Short"));
    QComboBox& proj = child<QComboBox>("Proj");
    proj.setEditText(QStringLiteral("DVR"));
    QComboBox& relay = child<QComboBox>("ComboBox1");
    relay.setEditText(QStringLiteral("10.5.5.5"));

    switchLanguage(1);
    // Four rows: the title and the three given rows, each unchanged in value and order.
    QCOMPARE(grid.gridRowCount(), 4);
    for (int row = 1; row < grid.gridRowCount(); ++row)
        QCOMPARE(grid.row(row), rows[static_cast<std::size_t>(row - 1)]);
    QCOMPARE(grid.row(0), (GridRow{"Modèle", "Projet", "Nom", "IP", "Port", "Masque de sous-réseau", "MAC",
                                   "Micrologiciel"}));
    // The selection stays on the first device row.
    QCOMPARE(SelectedRows(grid), std::vector<int>{1});
    QCOMPARE(child<QLabel>("Label1").text(), QStringLiteral("3 appareils trouvés\u00A0!"));
    QCOMPARE(button3.text(), QStringLiteral("Court"));
    // The Proj filter shows ALL after the switch, not the DVR typed before it, while the typed
    // relay address is kept.
    QCOMPARE(proj.currentText(), QStringLiteral("ALL"));
    QCOMPARE(relay.currentText(), QStringLiteral("10.5.5.5"));
    QCOMPARE(relay.itemText(0), QStringLiteral("<Personnalisé>"));
    QCOMPARE(m_fixture->form().windowTitle(), kCaption);
    QCOMPARE(child<QComboBox>("ComboBox4").count(), 2);

    // The relay box showing its first item follows the language.
    relay.setCurrentIndex(0);
    // The relay box now shows its first item, and the filter holds another typed value. Both are
    // checked after switching back.
    proj.setEditText(QStringLiteral("NVR/VSS"));
    switchLanguage(0);
    QCOMPARE(relay.currentText(), QStringLiteral("<Customized>"));
    QCOMPARE(grid.row(0), (GridRow{"Model", "Project", "Name", "IP", "Port", "Netmask", "MAC", "Firmware"}));
    for (int row = 1; row < grid.gridRowCount(); ++row)
        QCOMPARE(grid.row(row), rows[static_cast<std::size_t>(row - 1)]);
    QCOMPARE(child<QLabel>("Label1").text(), QStringLiteral("3 devices found!"));
    QCOMPARE(button3.text(), QStringLiteral("Short"));
    QCOMPARE(proj.currentText(), QStringLiteral("ALL"));
    QVERIFY(m_fixture->boxes().empty());
}

void MainFormTest::qtButtonsFollowTheLanguage() {
    const struct {
        QMessageBox::StandardButton button;
        const char* english;
        const char* french;
    } cases[] = {
        {QMessageBox::Ok, "OK", "OK"},
        {QMessageBox::Cancel, "Cancel", "Annuler"},
        {QMessageBox::Yes, "&Yes", "&Oui"},
        {QMessageBox::No, "&No", "&Non"},
    };
    // Builds a new message box on each call, so its button texts come from the translation
    // installed at that moment. A QCOMPARE failure leaves only this lambda, but the test is still
    // marked failed.
    const auto buttonTexts = [&cases](bool french) {
        QMessageBox box(QMessageBox::Information, QString(), QString(),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        for (const auto& c : cases)
            QCOMPARE(box.button(c.button)->text(), QString::fromUtf8(french ? c.french : c.english));
    };
    m_fixture->open();
    buttonTexts(false);
    switchLanguage(1);
    buttonTexts(true);
    switchLanguage(0);
    buttonTexts(false);
    // French again before the window is destroyed, so the last check shows that destroying the
    // window also removes its French button texts.
    switchLanguage(1);
    m_fixture->closeAndDestroy();
    buttonTexts(false); // the window's translation goes with it
}

void MainFormTest::leavingTheRelayBoxListsATypedAddressOnce() {
    m_fixture->open();
    // The window must be active for the focus changes below to take effect.
    QApplication::setActiveWindow(&m_fixture->form());
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->form()));
    QTest::mouseClick(&child<QRadioButton>("RadioButton2"), Qt::LeftButton);
    QComboBox& relay = child<QComboBox>("ComboBox1");
    const auto items = [&relay] {
        QStringList list;
        for (int i = 0; i < relay.count(); ++i)
            list << relay.itemText(i);
        return list;
    };
    // Clears the relay box by selecting all and pressing Delete, types the text, then moves focus
    // to ComboBox2. Leaving the box is what adds a typed address.
    const auto typeAndLeave = [&](const QString& text) {
        relay.setFocus();
        QVERIFY(relay.hasFocus());
        relay.lineEdit()->selectAll();
        QTest::keyClick(relay.lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(relay.lineEdit(), text);
        child<QComboBox>("ComboBox2").setFocus();
        QVERIFY(!relay.hasFocus());
    };

    typeAndLeave(QStringLiteral("10.1.2.3"));
    QCOMPARE(items(), QStringList({"<Customized>", "10.1.2.3"}));
    QCOMPARE(relay.currentText(), QStringLiteral("10.1.2.3"));
    // The same address typed again is not listed a second time.
    typeAndLeave(QStringLiteral("10.1.2.3"));
    QCOMPARE(items(), QStringList({"<Customized>", "10.1.2.3"}));
    // Sorted as text behind "<Customized>"; an empty box and the text "0" add nothing.
    typeAndLeave(QStringLiteral("10.0.0.9"));
    typeAndLeave(QStringLiteral("172.16.0.1"));
    typeAndLeave(QString());
    typeAndLeave(QStringLiteral("0"));
    QCOMPARE(items(), QStringList({"<Customized>", "10.0.0.9", "10.1.2.3", "172.16.0.1"}));

    // The addresses are no texts of a language: a switch renames only the first item.
    relay.setCurrentIndex(2);
    switchLanguage(1);
    QCOMPARE(items(), QStringList({"<Personnalisé>", "10.0.0.9", "10.1.2.3", "172.16.0.1"}));
    QCOMPARE(relay.currentText(), QStringLiteral("10.1.2.3"));
    typeAndLeave(QStringLiteral("10.0.0.10"));
    QCOMPARE(items(), QStringList({"<Personnalisé>", "10.0.0.10", "10.0.0.9", "10.1.2.3", "172.16.0.1"}));
    QVERIFY(m_fixture->boxes().empty());
}

void MainFormTest::protocolBoxOffersEveryWayAndTheSettingsKeepTheChoice() {
    m_fixture->open();
    QComboBox& protocol = child<QComboBox>("ComboBox2");
    QStringList listed;
    for (int i = 0; i < protocol.count(); ++i)
        listed << protocol.itemText(i);
    QCOMPARE(listed, QStringList({"TCP", "UDP", "HttpCmd"}));
    QCOMPARE(protocol.currentText(), QStringLiteral("TCP"));

    // The relay method, so the address typed below is written to both IpRelay lines.
    QTest::mouseClick(&child<QRadioButton>("RadioButton2"), Qt::LeftButton);
    protocol.setCurrentIndex(1);
    child<QComboBox>("ComboBox1").setEditText(QStringLiteral("10.9.8.7"));
    switchLanguage(1);
    QCOMPARE(protocol.currentText(), QStringLiteral("UDP")); // no language translates the ways
    m_fixture->closeAndDestroy();
    const QStringList lines = Lines(m_fixture->readSettings());
    // The file keeps UDP, the choice made before closing.
    QCOMPARE(lines.mid(0, 4),
             QStringList({"SearchMethod IpRelay", "IpRelay 10.9.8.7", "IpRelay 10.9.8.7", "Protocol UDP"}));

    // The relay address comes back; the protocol box starts on its first item, TCP, at every start.
    m_fixture->open();
    QVERIFY(child<QRadioButton>("RadioButton2").isChecked());
    QCOMPARE(child<QComboBox>("ComboBox1").currentText(), QStringLiteral("10.9.8.7"));
    QCOMPARE(child<QComboBox>("ComboBox2").currentText(), QStringLiteral("TCP"));
    // Still the same three ways after the restart.
    QCOMPARE(child<QComboBox>("ComboBox2").count(), 3);
}

void MainFormTest::theAdapterEntryAndTheDelayAreRemembered() {
    const QStringList addresses = AdapterAddresses();
    // The remembered entry needs at least one adapter to be listed.
    if (addresses.isEmpty())
        QSKIP("this machine has no adapter to search from");
    // Written by an earlier run: "All adapters", the Short delay, French.
    m_fixture->writeSettings("SearchMethod Broadcast\nMultiLan 1\nLocalAdapter All\nDelayTime Short\n");
    m_fixture->open();
    QComboBox& local = child<QComboBox>("ComboBox3");
    // Index 0 is the "All adapters" entry, shown in French because MultiLan 1 was set.
    QCOMPARE(local.currentIndex(), 0);
    QCOMPARE(local.currentText(), QStringLiteral("Toutes les cartes réseau"));
    QCOMPARE(child<QPushButton>("Button3").text(), QStringLiteral("Court"));
    // The entry keeps its meaning across a language switch, and so does the file's word for it.
    switchLanguage(0);
    QCOMPARE(local.currentText(), QStringLiteral("All adapters"));
    QCOMPARE(child<QPushButton>("Button3").text(), QStringLiteral("Short"));

    // One address, the Long delay: both come back at the next start.
    local.setCurrentIndex(static_cast<int>(addresses.size()));
    // From Short, two clicks give Middle and then Long.
    QTest::mouseClick(&child<QPushButton>("Button3"), Qt::LeftButton);
    QTest::mouseClick(&child<QPushButton>("Button3"), Qt::LeftButton);
    QCOMPARE(child<QPushButton>("Button3").text(), QStringLiteral("Long"));
    m_fixture->closeAndDestroy();
    const QStringList lines = Lines(m_fixture->readSettings());
    // Entries 12 and 13 are the last two of Lines(): the adapter and the delay.
    QCOMPARE(lines.mid(12), QStringList({"LocalAdapter " + addresses.back(), "DelayTime Long"}));
    m_fixture->open();
    QCOMPARE(child<QComboBox>("ComboBox3").currentText(), addresses.back());
    QCOMPARE(child<QPushButton>("Button3").text(), QStringLiteral("Long"));
}

// Builds the test's main(), which runs the slots above in order.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
