// The Network Setup dialog on real widgets: Apply's refusals and their boxes, device texts shown as the
// grid shows them, the field filter and the exit check, a cancelled sign-in, and sends to zeltra-devsim
// whose reports arrive while the window keeps running and cannot be closed, with the device's texts sent
// back as they came.

#include "common/message_box_service.h"
#include "devsim_process.h"
#include "dialogs/net_form.h"
#include "dialogs/sign_in_form.h"
#include "discovery/search_run.h"
#include "i18n/language_resources.h"
#include "modal_answer.h"
#include "sample_device.h"
#include "util/fixed_text.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zeltra;
using zeltra::gui::MessageBoxRequest;
using zeltra::gui::NetFormOwner;
using zeltra::gui::TNetForm;
using zeltra::gui::TSignInForm;

namespace {

// This is how long the send test waits for the report box after Apply, in milliseconds: 15
// seconds.
constexpr int kSendTimeoutMs = 15000;
constexpr const char* kSite = R"({"devices": [
  {"ip": "10.77.3.1", "model": "MP-2130", "proj": "MegaPixelCamera", "name": "Plain", "netmask": "255.255.0.0",
   "gateway": "10.77.0.254", "dns": "10.77.0.253", "mac": "02:5A:45:30:00:01", "idpw": "0"},
  {"ip": "10.77.3.2", "model": "MP-2130", "proj": "MegaPixelCamera", "name": "Locked", "netmask": "255.255.0.0",
   "gateway": "10.77.0.254", "dns": "10.77.0.253", "mac": "02:5A:45:30:00:02", "idpw": "1"}
]})";

using SignInAnswer = ModalAnswer<TSignInForm>;

} // namespace

class NetFormTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(gui::LoadLanguagePacksFromResources()); }
    void init();
    void cleanup();

    void applyRefusesWithItsBoxes_data();
    void applyRefusesWithItsBoxes();
    void anotherDevicesAddressIsAConflictTheOwnIsNot();
    void deviceTextShowsAsInTheGrid();
    void fieldsAreFilteredAsTheyChange();
    void leavingAFieldWarns();
    void enterAppliesACancelledSignInSendsNothingAndEscCloses();
    void aMacAnotherDeviceClaimsIsAskedAbout();
    void dhcpTakesADeviceOnItsSubnetsEdgeAddress();
    void sendsAndReportsWhileTheWindowRuns();

private:
    // Adds the device to m_devices, builds the dialog over that list and shows it with the
    // device's fields filled.
    TNetForm& open(const tComUnitInfo& device, SetNetworkRoute route = {});
    QLineEdit& edit(const char* name) { return *m_form->findChild<QLineEdit*>(name); }
    void choose(const char* radio) { m_form->findChild<QRadioButton*>(radio)->setChecked(true); }

    // This is the device list handed to each form through NetFormOwner. Conflict and MAC checks
    // compare against it, and open always adds the form's own device to it.
    DeviceList m_devices;
    std::unique_ptr<TNetForm> m_form;
    // Boxes the interceptor caught instead of showing, in the order they were asked for.
    std::vector<MessageBoxRequest> m_boxes;
};

// Each test starts with no recorded boxes and an interceptor that answers Ok at once. Refusals are
// therefore recorded, and no modal box stops the test.
void NetFormTest::init() {
    m_boxes.clear();
    gui::SetMessageBoxInterceptor([this](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return QMessageBox::Ok;
    });
}

// The form is destroyed before the list it was built from is emptied. The interceptor is removed
// so boxes raised outside these tests are shown normally.
void NetFormTest::cleanup() {
    m_form.reset();
    m_devices.clear();
    gui::SetMessageBoxInterceptor({});
}

TNetForm& NetFormTest::open(const tComUnitInfo& device, SetNetworkRoute route) {
    m_devices.append(device);
    // The owner bundles the shared device list with the route used for sending, a false flag and
    // two empty values.
    m_form = std::make_unique<TNetForm>(nullptr, NetFormOwner{m_devices, std::move(route), false, {}, {}});
    m_form->showDevice(device);
    m_form->show();
    return *m_form;
}

// Each row leaves the form with exactly one refusal. The DHCP rows show that the netmask and
// gateway are still checked when the address is not typed by hand.
void NetFormTest::applyRefusesWithItsBoxes_data() {
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("netmask");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("no mode") << "10.77.3.1"
                             << "10.77.0.254"
                             << "255.255.0.0"
                             << ""
                             << "Please specify the network type first."
                             << "Warning";
    QTest::newRow("netmask short, DHCP still checks") << "10.77.3.1"
                                                      << "10.77.0.254"
                                                      << "255.255.0"
                                                      << "RadioButtonDhcp"
                                                      << "Invalid Netmask."
                                                      << "Notice";
    QTest::newRow("netmask shape") << "10.77.3.1"
                                   << "10.77.0.254"
                                   << "255.0.255.0"
                                   << "RadioButtonStatic"
                                   << "Invalid Netmask."
                                   << "Notice";
    QTest::newRow("fourth octets apart") << "10.77.3.1"
                                         << "10.77.3.200"
                                         << "255.255.255.128"
                                         << "RadioButtonStatic"
                                         << "Invalid Netmask."
                                         << "Notice";
    QTest::newRow("address part above 255") << "10.77.1.256"
                                            << "10.77.0.254"
                                            << "255.255.0.0"
                                            << "RadioButtonStatic"
                                            << "Invalid IP Address - [10.77.1.256]"
                                            << "Warning";
    QTest::newRow("gateway of three parts, DHCP still checks") << "10.77.3.1"
                                                               << "10.77.254"
                                                               << "255.255.0.0"
                                                               << "RadioButtonDhcp"
                                                               << "Invalid Gateway - [10.77.254]"
                                                               << "Warning";
    QTest::newRow("broadcast address") << "10.77.255.255"
                                       << "10.77.0.254"
                                       << "255.255.0.0"
                                       << "RadioButtonStatic"
                                       << "Invalid IP Address - [10.77.255.255]"
                                       << "Warning";
}

// After the single refusal the dialog stays open and has not started sending.
void NetFormTest::applyRefusesWithItsBoxes() {
    QFETCH(QString, ip);
    QFETCH(QString, gateway);
    QFETCH(QString, netmask);
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    TNetForm& form = open(SampleCamera("10.77.3.1", "02:5A:45:30:00:01", "0"));
    edit("LabeledEditIP").setText(ip);
    edit("LabeledEditGateway").setText(gateway);
    edit("LabeledEditNetmask").setText(netmask);
    if (!mode.isEmpty())
        choose(mode.toLatin1().constData());
    form.BtnApplyClick();
    QCOMPARE(m_boxes.size(), 1u);
    QCOMPARE(m_boxes[0].text, text);
    QCOMPARE(m_boxes[0].caption, caption);
    QVERIFY(form.isVisible());
    QVERIFY(!form.sending());
}

void NetFormTest::anotherDevicesAddressIsAConflictTheOwnIsNot() {
    m_devices.append(SampleCamera("10.77.3.9", "02:5A:45:30:00:09", "0"));
    TNetForm& form = open(SampleCamera("10.77.3.1", "02:5A:45:30:00:01", "0"));
    choose("RadioButtonStatic");
    edit("LabeledEditIP").setText("10.77.3.9");
    form.BtnApplyClick();
    QCOMPARE(m_boxes.size(), 1u);
    QCOMPARE(m_boxes[0].text, QString("IP address conflict"));
    QCOMPARE(m_boxes[0].caption, QString("Notice"));
    QVERIFY(!form.sending());
}

void NetFormTest::deviceTextShowsAsInTheGrid() {
    const struct {
        const char* name;
        QString shown;
    } cases[] = {
        {"Caf\xE9", QStringLiteral("Caf\u00E9")},                 // Latin-1: a byte a character
        {"Cam\x1B[2J\x7F", QStringLiteral("Cam\uFFFD[2J\uFFFD")}, // controls: the replacement character
    };
    // Each case opens a fresh form and then empties the list, so the device from the previous case
    // cannot affect the next one.
    for (const auto& c : cases) {
        open(SampleCamera("10.77.3.1", "02:5A:45:30:00:01", "0", c.name));
        QCOMPARE(edit("LabeledEditName").text(), c.shown);
        m_form.reset();
        m_devices.clear();
    }
}

void NetFormTest::fieldsAreFilteredAsTheyChange() {
    // The comma in the stored name is dropped when the name is shown, so "Front,door" reads
    // "Frontdoor".
    open(SampleCamera("10.77.3.1", "02:5A:45:30:00:01", "0", "Front,door"));
    QCOMPARE(edit("LabeledEditName").text(), QString("Frontdoor"));
    choose("RadioButtonStatic");
    QLineEdit& ip = edit("LabeledEditIP");
    ip.clear();
    ip.setFocus();
    // Typed one key at a time, "1a2" loses the letter, leaving "12" with the cursor after both
    // digits.
    QTest::keyClicks(&ip, "1a2");
    QCOMPARE(ip.text(), QString("12"));
    QCOMPARE(ip.cursorPosition(), 2);
    QVERIFY(ip.isEnabled());
    // Switching to DHCP disables the address edit but keeps what was typed in it.
    choose("RadioButtonDhcp");
    QVERIFY(!ip.isEnabled());
    QCOMPARE(ip.text(), QString("12")); // the texts stay in every mode
}

void NetFormTest::leavingAFieldWarns() {
    TNetForm& form = open(SampleCamera("192.168.1.10", "02:5A:45:30:00:01", "0"));
    edit("LabeledEditNetmask").setText("255.255.255.0");
    edit("LabeledEditGateway").setText("192.168.2.1");
    form.IpEditExit(&edit("LabeledEditGateway"));
    edit("LabeledEditNetmask").setText("255.255.255.255");
    form.IpEditExit(&edit("LabeledEditNetmask"));
    form.IpEditExit(&edit("LabeledEditIP"));
    QCOMPARE(m_boxes.size(), 2u);
    QCOMPARE(m_boxes[0].text, QString("Unreasonable Gateway - [192.168.2.1]"));
    QCOMPARE(m_boxes[1].text, QString("Invalid Netmask - [255.255.255.255]"));
    QCOMPARE(m_boxes[1].caption, QString("Warning"));

    // Leaving the field by clicking Apply, with the boxes as the user gets them (modal, each closing
    // with OK): one mistake, one box, and the user is back in the field.
    edit("LabeledEditNetmask").setText("255.255.255.0");
    choose("RadioButtonStatic");
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit& ip = edit("LabeledEditIP");
    ip.setFocus();
    QTRY_VERIFY(ip.hasFocus());
    ip.setText("192.168.1.256");
    // Without the interceptor the real modal boxes appear. The timer reads each active modal box
    // every 20 ms and accepts it, standing in for the user pressing OK.
    gui::SetMessageBoxInterceptor({});
    QStringList shown;
    QTimer reader;
    connect(&reader, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->accept();
        }
    });
    reader.start(20);
    // Clicking Apply takes focus out of the address field, so the field check and Apply both see
    // the bad address. Only one box may appear, and focus must return to the field.
    QTest::mouseClick(form.findChild<QPushButton*>("ButtonApply"), Qt::LeftButton);
    QTest::qWait(300);
    QCOMPARE(shown, QStringList{"Invalid IP Address - [192.168.1.256]"});
    QCOMPARE(form.focusWidget(), &ip);
}

// Return in the address field triggers Apply. SignInAnswer answers the sign-in dialog when it
// opens: it notes the device label and presses Cancel.
void NetFormTest::enterAppliesACancelledSignInSendsNothingAndEscCloses() {
    TNetForm& form = open(SampleCamera("10.77.3.2", "02:5A:45:30:00:02", "1"));
    choose("RadioButtonStatic");
    edit("LabeledEditIP").setText("10.77.3.102");
    QString device;
    SignInAnswer cancel([&device](TSignInForm& signIn) {
        device = signIn.findChild<QLabel*>("ServerLabel")->text();
        QTest::mouseClick(signIn.findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
    });
    QTest::keyClick(&edit("LabeledEditIP"), Qt::Key_Return);
    QVERIFY(cancel.seen());
    QCOMPARE(device, QStringLiteral("MP-2130  10.77.3.2")); // the address it has, not the one typed
    QVERIFY(m_boxes.empty());
    QVERIFY(!form.sending());
    QVERIFY(form.isVisible());

    // Escape closes the dialog as rejected once no send is running.
    QTest::keyClick(&edit("LabeledEditIP"), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

// The decoy's MAC is the opened device's MAC in lower case. The warning still names both addresses
// under the upper-case MAC, so the two MACs are matched regardless of letter case.
void NetFormTest::aMacAnotherDeviceClaimsIsAskedAbout() {
    m_devices.append(SampleCamera("10.77.3.9", "02:5a:45:30:00:02", "0", "Decoy"));
    TNetForm& form = open(SampleCamera("10.77.3.2", "02:5A:45:30:00:02", "1"));
    choose("RadioButtonStatic");
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // The lambda reads answer through a reference, so changing answer later changes how the next
    // warning is answered.
    gui::SetMessageBoxInterceptor([this, &answer](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return answer;
    });
    SignInAnswer signIn([](TSignInForm& dialog) { dialog.reject(); });
    form.BtnApplyClick(); // cancelled at the warning: no sign-in, nothing sent
    QCOMPARE(m_boxes.size(), 1u);
    QVERIFY(m_boxes[0].text.contains("[02:5A:45:30:00:02 - 10.77.3.9, 10.77.3.2]"));
    QCOMPARE(m_boxes[0].caption, QString("Warning"));
    QVERIFY(m_boxes[0].buttons.testFlag(QMessageBox::Cancel));
    QVERIFY(!signIn.seen());
    QVERIFY(!form.sending());
    QVERIFY(form.isVisible());

    answer = QMessageBox::Ok; // going on reaches the sign-in
    form.BtnApplyClick();
    // The second Apply raises the same warning again, making two boxes; this time it is answered
    // Ok and the sign-in follows.
    QCOMPARE(m_boxes.size(), 2u);
    QVERIFY(signIn.seen());
    QVERIFY(!form.sending());
}

void NetFormTest::dhcpTakesADeviceOnItsSubnetsEdgeAddress() {
    TNetForm& form = open(SampleCamera("10.77.255.255", "02:5A:45:30:00:02", "1"));
    choose("RadioButtonDhcp");
    SignInAnswer cancel([](TSignInForm& signIn) { signIn.reject(); });
    form.BtnApplyClick(); // no refusal: on to the sign-in
    QVERIFY(m_boxes.empty());
    QVERIFY(cancel.seen());
}

void NetFormTest::sendsAndReportsWhileTheWindowRuns() {
    if (DeviceNamespace().isEmpty())
        QSKIP("sends broadcast: run this suite through scripts/netns-run");
    QTemporaryDir data;
    // The simulator runs on all interfaces with the site above. The route's local address is read
    // from ZELTRA_CLIENT_ADDR, and the default Ipv4Address is used when that text does not parse.
    DevsimProcess devsim({"--bind", "0.0.0.0", "--verbose", "--config", WriteSiteFile(data, kSite)}, 60);
    const SetNetworkRoute route{
        Ipv4Address::FromUserText(qEnvironmentVariable("ZELTRA_CLIENT_ADDR").toStdString())
            .value_or(Ipv4Address()),
        {},
        {}};

    // A Big5 name, not UTF-8: it must reach the device as these very bytes.
    const char* const big5Name = "Locked \xA4\xA4\xA4\xE5";
    // A null password means the device has idpw "0", so no sign-in is expected. The wrong password
    // must yield an error report and no record.
    struct Case {
        tComUnitInfo device;
        const char* password;
        const char* newIp;
        QString report;
        bool recordKept; // the device's new record, from the replies waited for with or without an account
    } const cases[] = {
        {SampleCamera("10.77.3.2", "02:5A:45:30:00:02", "1", "Locked"), "wrong", "10.77.3.102",
         "Username or password Error.\nPlease check username & password.", false},
        {SampleCamera("10.77.3.2", "02:5A:45:30:00:02", "1", big5Name), "8642", "10.77.3.102",
         "Control package sent.\nPlease try to re-search the device after one minute.", true},
        {SampleCamera("10.77.3.1", "02:5A:45:30:00:01", "0"), nullptr, "10.77.3.101",
         "Control package sent.\nPlease try to re-search the device after one minute.", true},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        TNetForm& form = open(c.device, route);
        choose("RadioButtonStatic");
        edit("LabeledEditIP").setText(c.newIp);
        SignInAnswer signIn([&c](TSignInForm& dialog) {
            dialog.findChild<QLineEdit*>("PWEdit")->setText(c.password);
            dialog.LoginBtnClick();
        });
        // The timer counts ticks while the reply is awaited. Any tick proves the window's event
        // loop kept running during the send.
        int ticks = 0;
        QTimer window;
        connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });
        window.start(5);
        form.BtnApplyClick();
        QCOMPARE(signIn.seen(), c.password != nullptr);
        // While sending, Apply and Close are disabled, and both Escape and close() are refused, so
        // the form stays open until the report box.
        QVERIFY(!m_form->findChild<QPushButton*>("ButtonApply")->isEnabled());
        QVERIFY(!m_form->findChild<QPushButton*>("ButtonClose")->isEnabled());
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
        QVERIFY(!form.close());
        QVERIFY(form.isVisible()); // until the report has been shown
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1u, kSendTimeoutMs);
        QCOMPARE(m_boxes[0].text, c.report);
        QCOMPARE(m_boxes[0].caption, QString("Notice"));
        QVERIFY(!form.isVisible()); // closed after the report
        QCOMPARE(form.replyRecords().size(), c.recordKept ? 1u : 0u);
        // FieldText gives the name's stored bytes, so the Big5 case passes only if those exact
        // bytes came back in the reply next to the new address.
        if (c.recordKept) // the device renamed itself to the name it was sent, and took its new address
            QVERIFY(form.replyRecords()[0].find(std::string(",01,MP-2130,MegaPixelCamera,") +
                                                std::string(FieldText(c.device.name)) + "," + c.newIp +
                                                ",") != std::string::npos);
        QVERIFY2(ticks > 0, "the reply window blocked the window thread");
        m_form.reset();
        m_devices.clear();
    }

    SearchPlan plan;
    plan.localAddress = route.localAddress;
    plan.delay = DelayTime::Short;
    const SearchResult found = RunSearch(plan);
    std::vector<std::string> addresses;
    for (const tComUnitInfo& device : found.devices)
        addresses.emplace_back(FieldText(device.ip));
    std::sort(addresses.begin(), addresses.end());
    QCOMPARE(addresses, (std::vector<std::string>{"10.77.3.101", "10.77.3.102"}));
}

QTEST_MAIN(NetFormTest)
#include "net_form_test.moc"
