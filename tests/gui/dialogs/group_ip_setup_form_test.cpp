// The Batch Network Setup dialog on real widgets: Assign and its refusals, the checks of OK, the octet
// boxes, a DHCP run that does not start, and runs against zeltra-devsim that fill every row's status and
// new address while the window keeps running, cannot be closed or restarted meanwhile, stop when the
// dialog is destroyed, and send numbered API commands.

#include "common/message_box_service.h"
#include "devsim_process.h"
#include "dialogs/group_ip_setup_form.h"
#include "dialogs/sign_in_form.h"
#include "i18n/language_resources.h"
#include "modal_answer.h"
#include "netsetup/batch_grid.h"
#include "sample_device.h"
#include "saved_report.h"
#include "util/fixed_text.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace zeltra;
using zeltra::gui::MessageBoxRequest;
using zeltra::gui::TGroupIpSetupForm;
using zeltra::gui::TSignInForm;

namespace {

// This is the upper bound every run against the simulator is given to finish. The QTRY macros poll
// the event loop until their condition holds or this much time has passed.
constexpr int kRunTimeoutMs = 20000;
// The simulated site has nine devices. The entry with slow_ms is the device whose request takes 20
// s in closingEndsTheRunningApiRequests, and the entry with its own password is the one whose run
// ends in "Username or password Error.".
constexpr const char* kSite = R"({"devices": [
  {"ip": "10.77.3.1", "model": "MP-2130", "proj": "MegaPixelCamera", "mac": "02:5A:45:30:00:01", "idpw": "0"},
  {"ip": "10.77.3.2", "model": "MP-2130", "proj": "MegaPixelCamera", "mac": "02:5A:45:30:00:02", "idpw": "0"},
  {"ip": "10.77.3.3", "model": "MP-2130", "proj": "MegaPixelCamera", "mac": "02:5A:45:30:00:03", "idpw": "0"},
  {"ip": "10.77.3.4", "model": "MP-2130", "proj": "MegaPixelCamera", "mac": "02:5A:45:30:00:04", "idpw": "0",
   "slow_ms": 20000},
  {"ip": "10.77.3.5", "model": "MP-2130", "proj": "MegaPixelCamera", "mac": "02:5A:45:30:00:05", "idpw": "0"},
  {"ip": "10.77.3.6", "model": "MP-2130", "proj": "MegaPixelCamera", "mac": "02:5A:45:30:00:06", "idpw": "1"},
  {"ip": "10.77.3.7", "model": "MP-2130", "proj": "MegaPixelCamera", "mac": "02:5A:45:30:00:07", "idpw": "1",
   "password": "another"},
  {"ip": "10.77.3.8", "model": "MP-2130", "proj": "MegaPixelCamera", "mac": "02:5A:45:30:00:08", "idpw": "0"},
  {"ip": "10.77.3.9", "model": "MP-2130", "proj": "MegaPixelCamera", "mac": "02:5A:45:30:00:09", "idpw": "0"}
]})";

using SignInAnswer = ModalAnswer<TSignInForm>;

// Devices at addresses no simulated device has: every row of a run waits its whole reply window.
std::vector<tComUnitInfo> UnknownDevices(int count) {
    // Addresses count up in the last octet from 1, and each MAC ends in 0 followed by the index. A
    // count of 6 gives octets 1 to 6 and MAC endings 00 to 05.
    std::vector<tComUnitInfo> devices;
    for (int i = 0; i < count; ++i) {
        const std::string ip = "10.77.9." + std::to_string(i + 1);
        const std::string mac = "02:00:00:00:09:0" + std::to_string(i);
        devices.push_back(SampleCamera(ip.c_str(), mac.c_str()));
    }
    return devices;
}

} // namespace

// QtTest calls initTestCase once, then init before and cleanup after each test slot, in the order
// they are declared.
class GroupIpSetupFormTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void assignFillsTheRangeAndRefusesBadValues();
    void okRefusesForeignSubnetsAndBlanks();
    void theDotKeyMovesToTheNextOctet();
    void aDhcpRunNotStartedLeavesStaticMode_data();
    void aDhcpRunNotStartedLeavesStaticMode();
    void aMacAnotherDeviceClaimsIsAskedAbout();
    void staticRunFillsEveryStatusWhileTheWindowRuns();
    void dhcpRunSignsInOnceForTheRowsThatWantIt();
    void aRunCannotBeClosedNorRestartedByItsRadio_data();
    void aRunCannotBeClosedNorRestartedByItsRadio();
    void destroyingMidRunStopsAfterTheCurrentRow();
    void apiCommandNumbersCountUp();
    void closingEndsTheRunningApiRequests();

private:
    // open() registers each device in m_devices and builds the rows from the entries the list
    // returns, so rows and list refer to the same devices.
    TGroupIpSetupForm& open(const std::vector<tComUnitInfo>& devices, SetNetworkRoute route = {});
    template <class T> T& child(const char* name) { return *m_form->findChild<T*>(name); }
    // cell() reads the displayed text of one grid cell, by row and column index.
    QString cell(int row, int column) { return child<QTableWidget>("StringGrid1").item(row, column)->text(); }
    void setStart(const char* a, const char* b, const char* c, const char* d);
    QStringList column(int column);
    // The client address comes from ZELTRA_CLIENT_ADDR. When it is unset or does not parse, a
    // default-constructed Ipv4Address is used.
    SetNetworkRoute route() const {
        const std::string client = qEnvironmentVariable("ZELTRA_CLIENT_ADDR").toStdString();
        return {Ipv4Address::FromUserText(client).value_or(Ipv4Address()), {}, {}};
    }

    // The temporary directory holds both the simulator's site file and the CSV reports the tests
    // save.
    QTemporaryDir m_data;
    // The simulator process exists only when a device namespace is present. Every run test skips
    // itself while it is null.
    std::unique_ptr<DevsimProcess> m_devsim;
    DeviceList m_devices;
    std::unique_ptr<TGroupIpSetupForm> m_form;
    // This records every message box the form raises, in order, through the interceptor set in
    // init.
    std::vector<MessageBoxRequest> m_boxes;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok; // to every box
};

// The dialogs' texts are compared in English, so the language packs must load before any test
// runs.
void GroupIpSetupFormTest::initTestCase() {
    QVERIFY(gui::LoadLanguagePacksFromResources());
    if (DeviceNamespace().isEmpty())
        return; // the runs skip themselves
    m_devsim = std::make_unique<DevsimProcess>(
        QStringList{"--bind", "0.0.0.0", "--http", "--verbose", "--config", WriteSiteFile(m_data, kSite)},
        170);
}

// Before each test the recorded boxes and the answer are reset. The interceptor returns m_answer
// instead of showing a real box, so no box blocks the test.
void GroupIpSetupFormTest::init() {
    m_boxes.clear();
    m_answer = QMessageBox::Ok;
    gui::SetMessageBoxInterceptor([this](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return m_answer;
    });
}

// The form is destroyed before the device list it was built with is cleared, and the default
// message box handling is restored last.
void GroupIpSetupFormTest::cleanup() {
    m_form.reset();
    m_devices.clear();
    gui::SetMessageBoxInterceptor({});
}

TGroupIpSetupForm& GroupIpSetupFormTest::open(const std::vector<tComUnitInfo>& devices,
                                              SetNetworkRoute route) {
    // The capacity is reserved up front, since exactly one row is made per device.
    std::vector<BatchRow> rows;
    rows.reserve(devices.size());
    for (const tComUnitInfo& device : devices)
        rows.push_back(BatchRowFor(m_devices.append(device)));
    // The form has no parent, so m_form alone owns it and cleanup or a test's reset() destroys it.
    m_form =
        std::make_unique<TGroupIpSetupForm>(nullptr, gui::GroupIpSetupOwner{m_devices, std::move(route)});
    m_form->setRows(std::move(rows));
    m_form->show();
    return *m_form;
}

// The four octet boxes together hold the start address for Assign.
void GroupIpSetupFormTest::setStart(const char* a, const char* b, const char* c, const char* d) {
    child<QLineEdit>("Edit1").setText(a);
    child<QLineEdit>("Edit2").setText(b);
    child<QLineEdit>("Edit3").setText(c);
    child<QLineEdit>("Edit4").setText(d);
}

QStringList GroupIpSetupFormTest::column(int column) {
    QStringList cells;
    for (int row = 0; row < child<QTableWidget>("StringGrid1").rowCount(); ++row)
        cells << cell(row, column);
    return cells;
}

void GroupIpSetupFormTest::assignFillsTheRangeAndRefusesBadValues() {
    // This address is in the device list but not among the rows, so Assign must skip it.
    m_devices.append(SampleCamera("10.77.4.11", "02:00:00:00:00:11")); // taken, not selected
    TGroupIpSetupForm& form = open(
        {SampleCamera("10.77.3.1", "a"), SampleCamera("10.77.3.2", "b"), SampleCamera("10.77.3.3", "c")});
    // The memo lists the selected devices' addresses first, then the other known ones.
    QVERIFY(child<QPlainTextEdit>("Memo1").toPlainText().startsWith(
        "10.77.3.1\n10.77.3.2\n10.77.3.3\n10.77.4.11"));
    QVERIFY(!child<QPushButton>("OKBtn").isEnabled());
    setStart("10", "77", "4", "10");
    form.Button1Click();
    // Starting at octet 10 gives the first row .10. Octet .11 belongs to the listed device, so the
    // next rows get .12 and .13.
    QCOMPARE((QStringList{cell(0, 3), cell(1, 3), cell(2, 3)}),
             (QStringList{"10.77.4.10", "10.77.4.12", "10.77.4.13"}));
    QVERIFY(child<QPushButton>("OKBtn").isEnabled());

    child<QComboBox>("ComboBox2").setCurrentIndex(1); // Gateway: the boxes are cleared
    QCOMPARE(child<QLineEdit>("Edit1").text(), QString());
    // The first gateway lies outside the rows' new subnet and is refused with a box naming
    // address, gateway and mask. The second is accepted and fills the gateway column.
    setStart("10", "1", "0", "1");
    form.Button1Click();
    setStart("10", "77", "0", "1");
    form.Button1Click();
    // Index 3 selects DNS, and the broadcast address is refused, which is the second box.
    child<QComboBox>("ComboBox2").setCurrentIndex(3);
    setStart("255", "255", "255", "255");
    form.Button1Click();
    QCOMPARE(m_boxes.size(), 2u);
    QCOMPARE(m_boxes[0].text, QString("Invalid Gateway. \n[10.77.4.10 - 10.1.0.1 - 255.255.0.0]"));
    QCOMPARE(m_boxes[1].text, QString("Invalid DNS. \n[255.255.255.255]"));
    QCOMPARE(cell(2, kBatchGateway), QString("10.77.0.1"));
    // The refused DNS left every row's earlier DNS value in place.
    QCOMPARE(cell(2, kBatchDns), QString("10.77.0.253"));

    form.StringGrid1MouseUp(kBatchAllocation); // first click: ascending
    form.StringGrid1MouseUp(kBatchAllocation); // then descending
    // After the descending sort, the row given .13 comes first, and the No column renumbers rows
    // in display order, so it reads 1.
    QCOMPARE(cell(0, kBatchAllocation), QString("10.77.4.13"));
    QCOMPARE(cell(0, kBatchNo), QString("1"));
}

void GroupIpSetupFormTest::okRefusesForeignSubnetsAndBlanks() {
    tComUnitInfo noDns = SampleCamera("10.77.3.1", "a");
    // A blank DNS leaves a blank cell in the grid, which OK must refuse.
    CopyText(noDns.dns, "");
    TGroupIpSetupForm& form = open({noDns, SampleCamera("10.77.3.2", "b")});
    setStart("10", "78", "0", "1"); // outside the rows' gateway subnet
    form.Button1Click();
    // The first OK is refused on the subnet. After assigning inside the subnet, the second OK is
    // refused for the blank cell.
    form.OKBtnClick();
    setStart("10", "77", "5", "1");
    form.Button1Click();
    form.OKBtnClick();
    QCOMPARE(m_boxes.size(), 2u);
    QCOMPARE(m_boxes[0].text,
             QString("Invalid Batch Network Setup \n[10.78.0.1 - 10.77.0.254 - 255.255.0.0]"));
    QCOMPARE(m_boxes[1].text, QString("Please check to see if there are still blanks need to be filled."));
    // A refused OK starts nothing and leaves the dialog open.
    QVERIFY(!form.running());
    QVERIFY(form.isVisible());
}

void GroupIpSetupFormTest::theDotKeyMovesToTheNextOctet() {
    open({SampleCamera("10.77.3.1", "a"), SampleCamera("10.77.3.2", "b")});
    QLineEdit& first = child<QLineEdit>("Edit1");
    first.setFocus();
    // The letter is rejected and the dot is not typed. Instead the dot moves focus to the second
    // octet box, leaving "12".
    QTest::keyClicks(&first, "1x2.");
    QCOMPARE(first.text(), QString("12"));
    QCOMPARE(m_form->focusWidget(), &child<QLineEdit>("Edit2"));
}

void GroupIpSetupFormTest::aDhcpRunNotStartedLeavesStaticMode_data() {
    // A DHCP run can fail to start in two places: at the notice box or at the sign-in dialog.
    QTest::addColumn<bool>("noticeCancelled");
    QTest::newRow("notice cancelled") << true;
    QTest::newRow("sign-in cancelled") << false;
}

void GroupIpSetupFormTest::aDhcpRunNotStartedLeavesStaticMode() {
    QFETCH(bool, noticeCancelled);
    TGroupIpSetupForm& form = open({SampleCamera("10.77.3.1", "a", "1"), SampleCamera("10.77.3.2", "b")});
    setStart("10", "77", "4", "10");
    form.Button1Click();
    // The planned allocations are kept so the test can show the aborted switch did not touch them.
    const QStringList planned = column(kBatchAllocation);
    if (noticeCancelled)
        m_answer = QMessageBox::Cancel;
    // The sign-in dialog, if it comes up, is rejected, and seen() then tells whether it appeared.
    SignInAnswer cancel([](TSignInForm& dialog) { dialog.reject(); });
    child<QRadioButton>("DHCPRadio").click();
    // Sign-in comes only after the notice is accepted, so it appears only in the sign-in-cancelled
    // row.
    QCOMPARE(cancel.seen(), !noticeCancelled);
    QCOMPARE(m_boxes.size(), 1u); // the notice
    QVERIFY(child<QRadioButton>("StaticRadio").isChecked());
    QVERIFY(!child<QRadioButton>("DHCPRadio").isChecked());
    QVERIFY(child<QPushButton>("Button1").isEnabled());
    QVERIFY(child<QPushButton>("OKBtn").isEnabled());
    QCOMPARE(column(kBatchAllocation), planned);
    QCOMPARE(child<QTableWidget>("StringGrid1").horizontalHeaderItem(kBatchAllocation)->text(),
             QString("Static IP Allocation"));
}

void GroupIpSetupFormTest::aMacAnotherDeviceClaimsIsAskedAbout() {
    // The decoy claims the MAC of the second selected device from another address, which triggers
    // the warning.
    m_devices.append(SampleCamera("10.77.3.9", "02:5A:45:30:00:02", "0", "Decoy")); // not selected
    TGroupIpSetupForm& form = open({SampleCamera("10.77.3.1", "02:5A:45:30:00:01", "1"),
                                    SampleCamera("10.77.3.2", "02:5A:45:30:00:02", "1")});
    QMessageBox::StandardButton warningAnswer = QMessageBox::Cancel;
    // Warning boxes get their own adjustable answer, while every other box is answered Ok.
    gui::SetMessageBoxInterceptor([this, &warningAnswer](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return request.caption == "Warning" ? warningAnswer : QMessageBox::Ok;
    });
    SignInAnswer signIn([](TSignInForm& dialog) { dialog.reject(); });
    // A matching warning names the shared MAC with the decoy's address first and never mentions
    // the first row's MAC.
    const auto warned = [this] {
        return std::count_if(m_boxes.begin(), m_boxes.end(), [](const MessageBoxRequest& box) {
            return box.caption == "Warning" &&
                   box.text.contains("[02:5A:45:30:00:02 - 10.77.3.9, 10.77.3.2]") &&
                   !box.text.contains("02:5A:45:30:00:01");
        });
    };
    form.Button1Click();
    // On the static path, the warning comes before sign-in, so cancelling it means sign-in never
    // appears.
    form.OKBtnClick(); // static: cancelled at the warning
    QCOMPARE(warned(), 1);
    QVERIFY(!signIn.seen());
    child<QRadioButton>("DHCPRadio").click(); // DHCP: the notice, then the warning, cancelled
    QCOMPARE(warned(), 2);
    QVERIFY(!signIn.seen());
    QVERIFY(!form.running());

    warningAnswer = QMessageBox::Ok; // going on reaches the sign-in
    child<QRadioButton>("StaticRadio").click();
    // Switching back to static requires assigning again before OK.
    form.Button1Click();
    form.OKBtnClick();
    QCOMPARE(warned(), 3);
    QVERIFY(signIn.seen());
    QVERIFY(!form.running());
}

void GroupIpSetupFormTest::staticRunFillsEveryStatusWhileTheWindowRuns() {
    if (!m_devsim)
        QSKIP("sends broadcast: run this suite through scripts/netns-run");
    // The third device's password is another than the one signed in with: it keeps its address.
    TGroupIpSetupForm& form =
        open({SampleCamera("10.77.3.5", "02:5A:45:30:00:05"), SampleCamera("10.77.3.8", "02:5A:45:30:00:08"),
              SampleCamera("10.77.3.7", "02:5A:45:30:00:07", "1")},
             route());
    // A move to another subnet, gateway and all.
    setStart("10", "78", "0", "10");
    // The rows get .10, .11 and .12 in the new subnet, then the gateway is set to .1 in that
    // subnet.
    form.Button1Click();
    child<QComboBox>("ComboBox2").setCurrentIndex(1);
    setStart("10", "78", "0", "1");
    form.Button1Click();
    int ticks = 0;
    // A 5 ms timer counts ticks for the whole run. More than 20 ticks shows the window thread kept
    // handling events.
    QTimer window;
    connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });
    window.start(5);
    SignInAnswer signIn([](TSignInForm& dialog) { dialog.LoginBtnClick(); });
    form.OKBtnClick();
    QVERIFY(form.running());
    for (const char* button : {"OKBtn", "Button1", "Button2", "CancelBtn", "SaveReportBtn"})
        QVERIFY2(!child<QPushButton>(button).isEnabled(), button);
    QTRY_VERIFY_WITH_TIMEOUT(!form.running(), kRunTimeoutMs);
    QCOMPARE(column(kBatchAllocation), (QStringList{"Successfully allocated.", "Successfully allocated.",
                                                    "Username or password Error."}));
    // The report names each device by the address it was sent to, and the one it has now.
    QStringList report = zeltra::test::SavedReportLines(child<QPushButton>("SaveReportBtn"),
                                                        m_data.filePath(QStringLiteral("static.csv")));
    // Sorting puts the header last because "batch-network" and "api" sort before "time", so the
    // comparison does not depend on each line's time stamp.
    report.sort();
    QCOMPARE(report,
             (QStringList{"batch-network,10.77.3.5,10.78.0.10,02:5A:45:30:00:05,Successfully allocated.",
                          "batch-network,10.77.3.7,10.77.3.7,02:5A:45:30:00:07,Username or password Error.",
                          "batch-network,10.77.3.8,10.78.0.11,02:5A:45:30:00:08,Successfully allocated.",
                          "time,operation,ip,new_ip,mac,status"}));
    // Which device has which address now: the moved ones their new one, the other its old one and, on its
    // status, the one it did not take.
    QCOMPARE(column(kBatchIp), (QStringList{"10.78.0.10", "10.78.0.11", "10.77.3.7"}));
    // The device that kept its address shows, as the tooltip on its status, the address it did not
    // take. A moved device has no tooltip.
    QCOMPARE(child<QTableWidget>("StringGrid1").item(2, kBatchAllocation)->toolTip(), QString("10.78.0.12"));
    QVERIFY(child<QTableWidget>("StringGrid1").item(0, kBatchAllocation)->toolTip().isEmpty());
    QVERIFY2(ticks > 20, "the runs blocked the window thread");
    // Only the final control-package notice is raised, so no row's failure produced a box of its
    // own.
    QCOMPARE(m_boxes.size(), 1u);
    QCOMPARE(m_boxes[0].text,
             QString("Control package sent.\nPlease try to re-search the device after one minute."));
    QVERIFY(child<QPushButton>("OKBtn").isEnabled());
    // The simulator's log confirms the device really took its new static address.
    QVERIFY(m_devsim->log().contains("set-network 02:5A:45:30:00:08: now static 10.78.0.11"));
    form.OKBtnClick(); // closes, though the old addresses no longer fit the new gateway
    QVERIFY(!form.isVisible());
    QCOMPARE(m_boxes.size(), 1u);
}

void GroupIpSetupFormTest::dhcpRunSignsInOnceForTheRowsThatWantIt() {
    if (!m_devsim)
        QSKIP("sends broadcast: run this suite through scripts/netns-run");
    TGroupIpSetupForm& form = open({SampleCamera("10.77.3.6", "02:5A:45:30:00:06", "1"),
                                    SampleCamera("10.77.3.7", "02:5A:45:30:00:07", "1"),
                                    SampleCamera("10.77.3.9", "02:5A:45:30:00:09")},
                                   route());
    int signIns = 0;
    QString offered;
    // Each sign-in is counted and the ID it offers is recorded before logging in.
    SignInAnswer answer([&signIns, &offered](TSignInForm& dialog) {
        ++signIns;
        offered = dialog.findChild<QLineEdit*>("IDEdit")->text();
        dialog.LoginBtnClick();
    });
    child<QRadioButton>("DHCPRadio").click();
    // The run has ended only when it stops and its closing control-package box has been raised.
    QTRY_VERIFY_WITH_TIMEOUT(!form.running() && !m_boxes.empty() && m_boxes.back().text.startsWith("Control"),
                             kRunTimeoutMs);
    // One sign-in serves every row of the run.
    QCOMPARE(signIns, 1);
    QCOMPARE(offered, QString("Admin")); // the default account
    QCOMPARE(m_boxes.front().caption, QString("Notice!"));
    QCOMPARE(
        (QStringList{cell(0, 3), cell(1, 3), cell(2, 3)}),
        (QStringList{"Successfully allocated.", "Username or password Error.", "Successfully allocated."}));
    QCOMPARE(child<QTableWidget>("StringGrid1").horizontalHeaderItem(3)->text(),
             QString("DHCP Allocation Status"));
    // After a DHCP run, both Assign and the static radio stay disabled.
    QVERIFY(!child<QPushButton>("Button1").isEnabled());
    QVERIFY(!child<QRadioButton>("StaticRadio").isEnabled());
}

void GroupIpSetupFormTest::aRunCannotBeClosedNorRestartedByItsRadio_data() {
    QTest::addColumn<QString>("radio");
    QTest::newRow("DHCP") << "DHCPRadio";
    QTest::newRow("static") << "StaticRadio";
}

void GroupIpSetupFormTest::aRunCannotBeClosedNorRestartedByItsRadio() {
    QFETCH(QString, radio);
    if (!m_devsim)
        QSKIP("sends broadcast: run this suite through scripts/netns-run");
    // No simulated device answers these addresses, so every row waits out its reply window and the
    // run lasts long enough to try closing it.
    TGroupIpSetupForm& form = open(UnknownDevices(2), route());
    QRadioButton& checked = child<QRadioButton>(radio.toLatin1().constData());
    // A DHCP run starts from its radio, and a static run starts from OK.
    if (radio == "DHCPRadio")
        checked.click();
    else
        form.OKBtnClick();
    QVERIFY(form.running());
    // Clicking the already checked radio must not start a second run, and neither Escape nor
    // close() may close the dialog while the run lasts.
    checked.click();
    QTest::keyClick(&form, Qt::Key_Escape);
    // close() returns false when the dialog ignores the close event.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QVERIFY(form.running());
    for (const char* button : {"OKBtn", "Button1", "Button2", "CancelBtn"})
        QVERIFY2(!child<QPushButton>(button).isEnabled(), button);

    QTRY_VERIFY_WITH_TIMEOUT(!form.running(), kRunTimeoutMs);
    const QStringList statuses{"Successfully allocated.", "Successfully allocated."};
    // These rows finish with the success status even though no simulated device answered.
    QCOMPARE(column(kBatchAllocation), statuses);
    // The box count is taken once the run ends, to show that the later click adds none.
    const std::size_t boxes = m_boxes.size();
    QCOMPARE(m_boxes.back().text,
             QString("Control package sent.\nPlease try to re-search the device after one minute."));
    // The radio checked since the run starts nothing either once it has ended.
    checked.click();
    QVERIFY(!form.running());
    QCOMPARE(m_boxes.size(), boxes);
    QCOMPARE(column(kBatchAllocation), statuses);
}

void GroupIpSetupFormTest::destroyingMidRunStopsAfterTheCurrentRow() {
    if (!m_devsim)
        QSKIP("sends broadcast: run this suite through scripts/netns-run");
    // Six unknown rows keep the run going long enough to destroy the dialog in the middle of it.
    TGroupIpSetupForm& form = open(UnknownDevices(6), route());
    form.OKBtnClick();
    QVERIFY(form.running());
    // The short wait lets the run get into its first row before destruction.
    QTest::qWait(100);
    const auto start = std::chrono::steady_clock::now();
    m_form.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    // Six rows take at least three seconds; the destruction waits for one.
    QVERIFY(took < std::chrono::seconds(3));
    QCoreApplication::processEvents(); // nothing queued may reach the destroyed dialog
}

void GroupIpSetupFormTest::apiCommandNumbersCountUp() {
    if (!m_devsim)
        QSKIP("needs the simulated web servers: run this suite through scripts/netns-run");
    TGroupIpSetupForm& form =
        open({SampleCamera("10.77.3.1", "02:5A:45:30:00:01"), SampleCamera("10.77.3.2", "02:5A:45:30:00:02"),
              SampleCamera("10.77.3.3", "02:5A:45:30:00:03")},
             route());
    // The path template holds one %d, numbered from 5 and incremented per row, so the three
    // devices are sent 5, 6 and 7.
    child<QLineEdit>("Edit5").setText("cgi-bin/set?id=%d");
    child<QLineEdit>("Edit6").setText("5");
    child<QComboBox>("ComboBox1").setCurrentIndex(1); // Increment
    SignInAnswer answer([](TSignInForm& dialog) { dialog.LoginBtnClick(); });
    form.Button2Click();
    // While commands are being sent, the button's label changes and the DHCP radio is disabled.
    QCOMPARE(child<QPushButton>("Button2").text(), QString("Sending Cmd..."));
    QVERIFY(!child<QRadioButton>("DHCPRadio").isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!form.running(), kRunTimeoutMs);
    // Each status names the number its device was sent.
    QCOMPARE(column(kBatchAllocation),
             (QStringList{"Send API Cmd OK - [5]", "Send API Cmd OK - [6]", "Send API Cmd OK - [7]"}));
    // Afterwards the label and the DHCP radio are restored. OK stays disabled because no addresses
    // were assigned.
    QCOMPARE(child<QPushButton>("Button2").text(), QString("Send API Cmd"));
    QVERIFY(child<QPushButton>("Button2").isEnabled());
    QVERIFY(!child<QPushButton>("OKBtn").isEnabled());
    QVERIFY(child<QRadioButton>("DHCPRadio").isEnabled());
    const QByteArray log = m_devsim->log();
    // The simulator's log shows each numbered request actually reached a web server.
    for (const char* request : {"GET /cgi-bin/set?id=5", "GET /cgi-bin/set?id=6", "GET /cgi-bin/set?id=7"})
        QVERIFY2(log.contains(request), request);
    QStringList report = zeltra::test::SavedReportLines(child<QPushButton>("SaveReportBtn"),
                                                        m_data.filePath(QStringLiteral("api.csv")));
    report.sort();
    // The API report has no new_ip column, unlike the batch network one.
    QCOMPARE(report, (QStringList{"api,10.77.3.1,02:5A:45:30:00:01,Send API Cmd OK - [5]",
                                  "api,10.77.3.2,02:5A:45:30:00:02,Send API Cmd OK - [6]",
                                  "api,10.77.3.3,02:5A:45:30:00:03,Send API Cmd OK - [7]",
                                  "time,operation,ip,mac,status"}));

    // A template with two %d is refused with a box, and the button stays usable.
    child<QLineEdit>("Edit5").setText("a%db%d");
    form.Button2Click();
    QCOMPARE(m_boxes.back().text, QString("Here supports only one %d."));
    QVERIFY(child<QPushButton>("Button2").isEnabled());
}

void GroupIpSetupFormTest::closingEndsTheRunningApiRequests() {
    if (!m_devsim)
        QSKIP("needs the simulated web servers: run this suite through scripts/netns-run");
    // This device answers after 20 s; its request would hold the job that long.
    TGroupIpSetupForm& form = open({SampleCamera("10.77.3.4", "02:5A:45:30:00:04")}, route());
    // The slow device's path holds its reply for 20 s, as set in the site file.
    child<QLineEdit>("Edit5").setText("cgi-bin/slow");
    SignInAnswer answer([](TSignInForm& dialog) { dialog.LoginBtnClick(); });
    form.Button2Click();
    QVERIFY(form.running());
    QTest::qWait(500); // the request is on its way
    const auto start = std::chrono::steady_clock::now();
    // Destroying the form must end the request in flight rather than wait the device's 20 s.
    m_form.reset();
    QVERIFY(std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
    QCoreApplication::processEvents(); // nothing queued may reach the destroyed dialog
}

// QTEST_MAIN creates the QApplication and runs the test slots.
QTEST_MAIN(GroupIpSetupFormTest)
#include "group_ip_setup_form_test.moc"
