// The Batch Network Setup dialog on real widgets: Assign and its refusals, the checks of OK, the octet
// boxes, and runs against zeltra-devsim that fill every row's status while the window keeps running,
// stop when the dialog goes, and send numbered API commands.

#include "../app/devsim_process.h"
#include "app/message_box_service.h"
#include "dialogs/group_ip_setup_form.h"
#include "dialogs/sign_in_form.h"
#include "i18n/language_resources.h"
#include "modal_answer.h"
#include "netsetup/batch_grid.h"
#include "sample_device.h"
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

constexpr int kRunTimeoutMs = 20000;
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

} // namespace

class GroupIpSetupFormTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void assignFillsTheRangeAndRefusesBadValues();
    void okRefusesForeignSubnetsAndBlanks();
    void theDotKeyMovesToTheNextOctet();
    void aMacAnotherDeviceClaimsIsAskedAbout();
    void staticRunFillsEveryStatusWhileTheWindowRuns();
    void dhcpRunSignsInOnceForTheRowsThatWantIt();
    void closingMidRunStopsAfterTheCurrentRow();
    void apiCommandNumbersCountUp();
    void closingEndsTheRunningApiRequests();

private:
    TGroupIpSetupForm& open(std::vector<tComUnitInfo> devices, SetNetworkRoute route = {});
    template <class T> T& child(const char* name) { return *m_form->findChild<T*>(name); }
    QString cell(int row, int column) { return child<QTableWidget>("StringGrid1").item(row, column)->text(); }
    void setStart(const char* a, const char* b, const char* c, const char* d);
    bool allStatusesShown();
    SetNetworkRoute route() const { return {qEnvironmentVariable("ZELTRA_CLIENT_ADDR").toStdString(), {}}; }

    QTemporaryDir m_data;
    std::unique_ptr<DevsimProcess> m_devsim;
    DeviceList m_devices;
    std::unique_ptr<TGroupIpSetupForm> m_form;
    std::vector<MessageBoxRequest> m_boxes;
};

void GroupIpSetupFormTest::initTestCase() {
    QVERIFY(gui::LoadLanguagePacksFromResources());
    if (DeviceNamespace().isEmpty())
        return; // the runs skip themselves
    m_devsim = std::make_unique<DevsimProcess>(
        QStringList{"--bind", "0.0.0.0", "--http", "--verbose", "--config", WriteSiteFile(m_data, kSite)},
        170);
}

void GroupIpSetupFormTest::init() {
    m_boxes.clear();
    gui::SetMessageBoxInterceptor([this](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return QMessageBox::Ok;
    });
}

void GroupIpSetupFormTest::cleanup() {
    m_form.reset();
    m_devices.clear();
    gui::SetMessageBoxInterceptor({});
}

TGroupIpSetupForm& GroupIpSetupFormTest::open(std::vector<tComUnitInfo> devices, SetNetworkRoute route) {
    std::vector<BatchRow> rows;
    for (const tComUnitInfo& device : devices)
        rows.push_back(BatchRowFor(m_devices.append(device)));
    m_form =
        std::make_unique<TGroupIpSetupForm>(nullptr, gui::GroupIpSetupOwner{m_devices, std::move(route)});
    m_form->setRows(std::move(rows));
    m_form->show();
    return *m_form;
}

void GroupIpSetupFormTest::setStart(const char* a, const char* b, const char* c, const char* d) {
    child<QLineEdit>("Edit1").setText(a);
    child<QLineEdit>("Edit2").setText(b);
    child<QLineEdit>("Edit3").setText(c);
    child<QLineEdit>("Edit4").setText(d);
}

bool GroupIpSetupFormTest::allStatusesShown() {
    for (int row = 0; row < child<QTableWidget>("StringGrid1").rowCount(); ++row)
        if (cell(row, kBatchAllocation).isEmpty() || cell(row, kBatchAllocation).contains('.'))
            return false;
    return true;
}

void GroupIpSetupFormTest::assignFillsTheRangeAndRefusesBadValues() {
    m_devices.append(SampleCamera("10.77.4.11", "02:00:00:00:00:11")); // taken, not selected
    TGroupIpSetupForm& form = open(
        {SampleCamera("10.77.3.1", "a"), SampleCamera("10.77.3.2", "b"), SampleCamera("10.77.3.3", "c")});
    QVERIFY(child<QPlainTextEdit>("Memo1").toPlainText().startsWith(
        "10.77.3.1\n10.77.3.2\n10.77.3.3\n10.77.4.11"));
    QVERIFY(!child<QPushButton>("OKBtn").isEnabled());
    setStart("10", "77", "4", "10");
    form.Button1Click();
    QCOMPARE((QStringList{cell(0, 3), cell(1, 3), cell(2, 3)}),
             (QStringList{"10.77.4.10", "10.77.4.12", "10.77.4.13"}));
    QVERIFY(child<QPushButton>("OKBtn").isEnabled());

    child<QComboBox>("ComboBox2").setCurrentIndex(1); // Gateway: the boxes are cleared
    QCOMPARE(child<QLineEdit>("Edit1").text(), QString());
    setStart("10", "1", "0", "1");
    form.Button1Click();
    setStart("10", "77", "0", "1");
    form.Button1Click();
    child<QComboBox>("ComboBox2").setCurrentIndex(3);
    setStart("255", "255", "255", "255");
    form.Button1Click();
    QCOMPARE(m_boxes.size(), 2u);
    QCOMPARE(m_boxes[0].text, QString("Invalid Gateway. \n[10.77.4.10 - 10.1.0.1 - 255.255.0.0]"));
    QCOMPARE(m_boxes[1].text, QString("Invalid DNS. \n[255.255.255.255]"));
    QCOMPARE(cell(2, kBatchGateway), QString("10.77.0.1"));
    QCOMPARE(cell(2, kBatchDns), QString("10.77.0.253"));

    form.StringGrid1MouseUp(kBatchAllocation); // first click: ascending
    form.StringGrid1MouseUp(kBatchAllocation); // then descending
    QCOMPARE(cell(0, kBatchAllocation), QString("10.77.4.13"));
    QCOMPARE(cell(0, kBatchNo), QString("1"));
}

void GroupIpSetupFormTest::okRefusesForeignSubnetsAndBlanks() {
    tComUnitInfo noDns = SampleCamera("10.77.3.1", "a");
    CopyText(noDns.dns, "");
    TGroupIpSetupForm& form = open({noDns, SampleCamera("10.77.3.2", "b")});
    setStart("10", "78", "0", "1"); // outside the rows' gateway subnet
    form.Button1Click();
    form.OKBtnClick();
    setStart("10", "77", "5", "1");
    form.Button1Click();
    form.OKBtnClick();
    QCOMPARE(m_boxes.size(), 2u);
    QCOMPARE(m_boxes[0].text,
             QString("Invalid Batch Network Setup \n[10.78.0.1 - 10.77.0.254 - 255.255.0.0]"));
    QCOMPARE(m_boxes[1].text, QString("Please check to see if there are still blanks need to be filled."));
    QVERIFY(!form.running());
    QVERIFY(form.isVisible());
}

void GroupIpSetupFormTest::theDotKeyMovesToTheNextOctet() {
    open({SampleCamera("10.77.3.1", "a"), SampleCamera("10.77.3.2", "b")});
    QLineEdit& first = child<QLineEdit>("Edit1");
    first.setFocus();
    QTest::keyClicks(&first, "1x2.");
    QCOMPARE(first.text(), QString("12"));
    QCOMPARE(m_form->focusWidget(), &child<QLineEdit>("Edit2"));
}

void GroupIpSetupFormTest::aMacAnotherDeviceClaimsIsAskedAbout() {
    m_devices.append(SampleCamera("10.77.3.9", "02:5A:45:30:00:02", "0", "Decoy")); // not selected
    TGroupIpSetupForm& form = open({SampleCamera("10.77.3.1", "02:5A:45:30:00:01", "1"),
                                    SampleCamera("10.77.3.2", "02:5A:45:30:00:02", "1")});
    QMessageBox::StandardButton warningAnswer = QMessageBox::Cancel;
    gui::SetMessageBoxInterceptor([this, &warningAnswer](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return request.caption == "Warning" ? warningAnswer : QMessageBox::Ok;
    });
    SignInAnswer signIn([](TSignInForm& dialog) { dialog.reject(); });
    const auto warned = [this] {
        return std::count_if(m_boxes.begin(), m_boxes.end(), [](const MessageBoxRequest& box) {
            return box.caption == "Warning" &&
                   box.text.contains("[02:5A:45:30:00:02 - 10.77.3.9, 10.77.3.2]") &&
                   !box.text.contains("02:5A:45:30:00:01");
        });
    };
    form.Button1Click();
    form.OKBtnClick(); // static: cancelled at the warning
    QCOMPARE(warned(), 1);
    QVERIFY(!signIn.seen());
    child<QRadioButton>("DHCPRadio").click(); // DHCP: the notice, then the warning, cancelled
    QCOMPARE(warned(), 2);
    QVERIFY(!signIn.seen());
    QVERIFY(!form.running());

    warningAnswer = QMessageBox::Ok; // going on reaches the sign-in
    child<QRadioButton>("StaticRadio").click();
    form.Button1Click();
    form.OKBtnClick();
    QCOMPARE(warned(), 3);
    QVERIFY(signIn.seen());
    QVERIFY(!form.running());
}

void GroupIpSetupFormTest::staticRunFillsEveryStatusWhileTheWindowRuns() {
    if (!m_devsim)
        QSKIP("sends broadcast: run this suite through scripts/netns-run");
    TGroupIpSetupForm& form =
        open({SampleCamera("10.77.3.5", "02:5A:45:30:00:05"), SampleCamera("10.77.3.8", "02:5A:45:30:00:08")},
             route());
    // A move to another subnet, gateway and all.
    setStart("10", "78", "0", "10");
    form.Button1Click();
    child<QComboBox>("ComboBox2").setCurrentIndex(1);
    setStart("10", "78", "0", "1");
    form.Button1Click();
    int ticks = 0;
    QTimer window;
    connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });
    window.start(5);
    form.OKBtnClick();
    QVERIFY(form.running());
    for (const char* button : {"OKBtn", "Button1", "Button2", "CancelBtn"})
        QVERIFY2(!child<QPushButton>(button).isEnabled(), button);
    QTRY_VERIFY_WITH_TIMEOUT(!form.running(), kRunTimeoutMs);
    QCOMPARE((QStringList{cell(0, 3), cell(1, 3)}),
             (QStringList{"Successfully allocated.", "Successfully allocated."}));
    QVERIFY2(ticks > 20, "the runs blocked the window thread");
    QCOMPARE(m_boxes.size(), 1u);
    QCOMPARE(m_boxes[0].text,
             QString("Control package sent.\nPlease try to re-search the device after one minute."));
    QVERIFY(child<QPushButton>("OKBtn").isEnabled());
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
    SignInAnswer answer([&signIns](TSignInForm& dialog) {
        ++signIns;
        // The DHCP sign-in offers "admin"; the devices' account is "Admin".
        QCOMPARE(dialog.findChild<QLineEdit*>("IDEdit")->text(), QString("admin"));
        dialog.findChild<QLineEdit*>("IDEdit")->setText("Admin");
        dialog.LoginBtnClick();
    });
    child<QRadioButton>("DHCPRadio").click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.running() && !m_boxes.empty() && m_boxes.back().text.startsWith("Control"),
                             kRunTimeoutMs);
    QCOMPARE(signIns, 1);
    QCOMPARE(m_boxes.front().caption, QString("Notice!"));
    QCOMPARE(
        (QStringList{cell(0, 3), cell(1, 3), cell(2, 3)}),
        (QStringList{"Successfully allocated.", "Username or password Error.", "Successfully allocated."}));
    QCOMPARE(child<QTableWidget>("StringGrid1").horizontalHeaderItem(3)->text(),
             QString("DHCP Allocation Status"));
    QVERIFY(!child<QPushButton>("Button1").isEnabled());
    QVERIFY(!child<QRadioButton>("StaticRadio").isEnabled());
}

void GroupIpSetupFormTest::closingMidRunStopsAfterTheCurrentRow() {
    if (!m_devsim)
        QSKIP("sends broadcast: run this suite through scripts/netns-run");
    std::vector<tComUnitInfo> devices;
    for (int i = 0; i < 6; ++i) { // addresses no simulated device has: every row waits its reply window
        const std::string ip = "10.77.9." + std::to_string(i + 1);
        const std::string mac = "02:00:00:00:09:0" + std::to_string(i);
        devices.push_back(SampleCamera(ip.c_str(), mac.c_str()));
    }
    TGroupIpSetupForm& form = open(devices, route());
    form.OKBtnClick();
    QVERIFY(form.running());
    QTest::qWait(100);
    const auto start = std::chrono::steady_clock::now();
    m_form.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    // Six rows take at least three seconds; the closing waits for one.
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
    child<QLineEdit>("Edit5").setText("cgi-bin/set?id=%d");
    child<QLineEdit>("Edit6").setText("5");
    child<QComboBox>("ComboBox1").setCurrentIndex(1); // Increment
    SignInAnswer answer([](TSignInForm& dialog) { dialog.LoginBtnClick(); });
    form.Button2Click();
    QCOMPARE(child<QPushButton>("Button2").text(), QString("Sending Cmd..."));
    QVERIFY(!child<QRadioButton>("DHCPRadio").isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!form.running(), kRunTimeoutMs);
    QCOMPARE((QStringList{cell(0, 3), cell(1, 3), cell(2, 3)}),
             (QStringList{"Send API Cmd OK", "Send API Cmd OK", "Send API Cmd OK"}));
    QCOMPARE(child<QPushButton>("Button2").text(), QString("Send API Cmd"));
    QVERIFY(child<QPushButton>("Button2").isEnabled());
    QVERIFY(!child<QPushButton>("OKBtn").isEnabled());
    QVERIFY(child<QRadioButton>("DHCPRadio").isEnabled());
    const QByteArray log = m_devsim->log();
    for (const char* request : {"GET /cgi-bin/set?id=5", "GET /cgi-bin/set?id=6", "GET /cgi-bin/set?id=7"})
        QVERIFY2(log.contains(request), request);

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
    child<QLineEdit>("Edit5").setText("cgi-bin/slow");
    SignInAnswer answer([](TSignInForm& dialog) { dialog.LoginBtnClick(); });
    form.Button2Click();
    QVERIFY(form.running());
    QTest::qWait(500); // the request is on its way
    const auto start = std::chrono::steady_clock::now();
    m_form.reset();
    QVERIFY(std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
    QCoreApplication::processEvents(); // nothing queued may reach the destroyed dialog
}

QTEST_MAIN(GroupIpSetupFormTest)
#include "group_ip_setup_form_test.moc"
