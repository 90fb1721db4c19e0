// The upgrade dialog against loopback devices: the remembered "Check the version after the reboot", what
// each device came back with after its upload (and the grid hears of it), the wait cancelled, and the run's
// report saved or refused.

#include "common/file_chooser_service.h"
#include "common/message_box_service.h"
#include "dialogs/progress_bar_form.h"
#include "dialogs/sign_in_form.h"
#include "dialogs/software_upgrade_form.h"
#include "i18n/language_resources.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"
#include "loopback_http_server.h"
#include "modal_answer.h"
#include "upgrade/version_watch.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace zeltra;
using namespace zeltra::test;
using zeltra::gui::MessageBoxRequest;
using zeltra::gui::TProgressBarForm;
using zeltra::gui::TSignInForm;
using zeltra::gui::TSoftwareUpgradeForm;
using zeltra::gui::UpgradeDevice;

namespace {

// The smallest success reply: a status line, an empty header block and the body OK.
constexpr const char* kOk = "HTTP/1.1 200 OK\r\n\r\nOK\r\n";

// A plain substring test; callers end a path or query with the space before the HTTP version, so
// "group=Properties " does not match the longer "group=Properties.Firmware.Version " request.
bool Has(const std::string& request, const char* part) {
    return request.find(part) != std::string::npos;
}

// How a device behaves once it has the image.
enum class Comeback {
    Upgraded,  // answers at once with the new version
    Unchanged, // away for a while (its answers carry no version), then back with the old one
    NeverBack, // stops taking connections
    Refuses,   // refuses the account before the upload: never gets the image
    NewOnly,   // gives no version until it has the image, then the new one
};

// A camera on 127.0.0.1 that takes an image by the API form and reports version "V1" until it has one.
class LoopbackCamera final {
public:
    // Every request reaches answer with the behaviour fixed here at construction.
    explicit LoopbackCamera(Comeback comeback)
        : m_server([this, comeback](const std::string& request) { return answer(comeback, request); }) {}

    std::string port() const { return m_server.port(); }

private:
    // Each reply is chosen from the request text and the two atomic fields alone.
    ServerReply answer(Comeback comeback, const std::string& request) {
        if (Has(request, "group=Properties.Firmware.Version ")) {
            // Before the upload NewOnly answers 404, so its version before is unknown; every other
            // kind reports V1.
            if (!m_uploaded)
                return {comeback == Comeback::NewOnly ? "HTTP/1.1 404 Not Found\r\n\r\n" : version("V1")};
            // m_pollsAfter is bumped before the compare: polls one to three get an empty reply,
            // the fourth and later get V1; only Unchanged and NeverBack can reach that branch.
            if (comeback == Comeback::Upgraded || comeback == Comeback::NewOnly)
                return {version("V2")};
            // Away for three polls (about a second and a half), then back unchanged.
            return {++m_pollsAfter > 3 ? version("V1") : std::string()};
        }
        if (Has(request, "/getplatform.cgi "))
            return {"HTTP/1.1 200 OK\r\n\r\nA5S66\r\n"};
        if (Has(request, "group=Properties "))
            return {"HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.BuildDate=Jun 12 2013\r\n"
                    "root.Properties.PTZ.PTZ=none\r\n"};
        // A 401 here stops the run before the upload, so m_uploaded stays false and the device
        // keeps answering V1.
        if (Has(request, "/beforeupgrade.cgi "))
            return {comeback == Comeback::Refuses ? "HTTP/1.1 401 Unauthorized\r\n\r\nUnauthorized\r\n"
                                                  : kOk};
        // Matched without a trailing space, so anything after the path still counts as the upload.
        if (Has(request, "/firmwareupgrade.cgi")) {
            // Set before the reply goes out, so a version poll that follows the upload already
            // sees it.
            m_uploaded = true;
            // The reply closes its connection; the last field is true only for NeverBack.
            return {kOk, ServerReply::Mode::AnswerAndClose, comeback == Comeback::NeverBack};
        }
        // Any other request gets 404.
        return {"HTTP/1.1 404 Not Found\r\n\r\n"};
    }

    // A 200 reply whose body is one line: root.Properties.Firmware.Version= followed by the text.
    static std::string version(const char* text) {
        return std::string("HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=") + text + "\r\n";
    }

    // Set to true once, at the upload, and never cleared.
    std::atomic<bool> m_uploaded{false};
    // Counts version polls after the upload; only the Unchanged and NeverBack path uses the count.
    std::atomic<int> m_pollsAfter{0};
    LoopbackHttpServer m_server; // last: stops before the state it answers from
};

// Sets the language and then loads its tables; the test fails through QVERIFY if loading does.
void UseLanguage(const LanguageChoice& language) {
    SetCurrentLanguage(language);
    QVERIFY(LoadMessageTables(language.name));
}

// Device 0 gives 02:5A:45:30:00:01 and device 4 gives ...:05; the last field is decimal padded to
// two digits, so device 9 gives 10.
QString Mac(std::size_t device) {
    return QStringLiteral("02:5A:45:30:00:%1").arg(device + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

// The fixture owns the image file, the interceptors and the owner fields each dialog is bound to;
// init resets them, so one test's answers never reach the next.
class SoftwareUpgradeFormTest final : public QObject {
    Q_OBJECT

private slots:
    // Writes the 4096-byte image once; every test's file chooser Open answer points at it.
    void initTestCase();
    void init();
    void cleanup();

    void theVersionCheckIsRememberedAndOnlyForFirmware();
    void eachDeviceSaysWhatItCameBackWithAndTheReportHasIt();
    void cancellingTheWaitReportsWhatIsKnownSoFar();

private:
    // A dialog over the cameras, one device each, with an image chosen.
    std::unique_ptr<TSoftwareUpgradeForm>
    dialogFor(const std::vector<std::unique_ptr<LoopbackCamera>>& cameras);
    // Presses the button and signs in with the default account; returns once the run is over.
    void upgrade(TSoftwareUpgradeForm& form);
    // Column 1 of each row of the device list, top to bottom.
    static QStringList Statuses(const TSoftwareUpgradeForm& form);

    // Holds the image and any report; the directory and its files go when the fixture is
    // destroyed.
    QTemporaryDir m_files;
    QString m_reportFile; // where "Save report..." writes; empty: the dialog is cancelled
    // These four are handed to each dialog as its owner; the dialog writes m_verify back when its
    // box is clicked, as the first test checks.
    std::string m_id;
    std::string m_pw;
    bool m_rememberMe = false;
    bool m_verify = true;
    std::vector<std::tuple<std::string, std::string, std::string>> m_versionsRead; // ip, mac, version
    // Every box requested since init, in order.
    std::vector<MessageBoxRequest> m_boxes;
};

void SoftwareUpgradeFormTest::initTestCase() {
    QVERIFY(gui::LoadLanguagePacksFromResources());
    QFile image(m_files.filePath(QStringLiteral("uImage")));
    QVERIFY(image.open(QIODevice::WriteOnly));
    QVERIFY(image.write(QByteArray(4096, 'f')) == 4096);
}

// Resets what the previous test may have changed: boxes, versions read, the verify flag and the
// report path.
void SoftwareUpgradeFormTest::init() {
    m_boxes.clear();
    m_versionsRead.clear();
    m_verify = true;
    gui::SetMessageBoxInterceptor([this](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return QMessageBox::Ok;
    });
    m_reportFile.clear();
    // Open is answered with the image and any other choice with m_reportFile, so an empty
    // m_reportFile reads as a cancelled save.
    gui::SetFileChooserInterceptor([this](const gui::FileChooserRequest& request) {
        return gui::ChosenFile{request.choice == gui::FileChoice::Open
                                   ? m_files.filePath(QStringLiteral("uImage"))
                                   : m_reportFile,
                               {}};
    });
    // The limit is static and shared by all dialogs; three seconds keeps NeverBack's wait short
    // and is the 3 s in its expected status.
    TSoftwareUpgradeForm::SetVerifyLimit(std::chrono::seconds(3));
}

void SoftwareUpgradeFormTest::cleanup() {
    gui::SetMessageBoxInterceptor({});
    gui::SetFileChooserInterceptor({});
    // Restored because the limit outlives the test.
    TSoftwareUpgradeForm::SetVerifyLimit(kDefaultVerifyLimit);
    // Returns to English after the test that runs in French.
    UseLanguage({"English", kEnglishIndex});
}

// Versions the dialog reports go to m_versionsRead in the order it reports them.
std::unique_ptr<TSoftwareUpgradeForm>
SoftwareUpgradeFormTest::dialogFor(const std::vector<std::unique_ptr<LoopbackCamera>>& cameras) {
    auto form = std::make_unique<TSoftwareUpgradeForm>(
        nullptr, gui::UpgradeFormOwner{
                     m_id,
                     m_pw,
                     m_rememberMe,
                     m_verify,
                     {},
                     [this](const std::string& ip, const std::string& mac, const std::string& version) {
                         m_versionsRead.emplace_back(ip, mac, version);
                     }});
    // Firmware mode, the only one that shows the verify box.
    form->setMode(UpgradeMode::Firmware);
    std::vector<UpgradeDevice> devices;
    for (std::size_t i = 0; i < cameras.size(); ++i)
        devices.push_back({{"127.0.0.1", cameras[i]->port()}, Mac(i).toStdString(), "MP-2130"});
    // One camera takes the single-device path, whose results the cancel test reads from message
    // boxes; none or several go to the list.
    if (devices.size() == 1)
        form->setSingleDevice(devices.front());
    else
        form->setDevices(std::move(devices));
    form->Button1Click();
    return form;
}

void SoftwareUpgradeFormTest::upgrade(TSoftwareUpgradeForm& form) {
    // Set up before the click: UpgradeBtnClick shows the sign-in dialog modally, and the answer
    // clicks Login there so the call can go on.
    ModalAnswer<TSignInForm> signIn([](TSignInForm& dialog) { dialog.LoginBtnClick(); });
    form.UpgradeBtnClick();
    // Fails the test if the run never asked for an account.
    QVERIFY(signIn.seen());
}

QStringList SoftwareUpgradeFormTest::Statuses(const TSoftwareUpgradeForm& form) {
    const QTableWidget& list = *form.findChild<QTableWidget*>(QStringLiteral("ValueListEditor1"));
    QStringList statuses;
    for (int row = 0; row < list.rowCount(); ++row)
        statuses << list.item(row, 1)->text();
    return statuses;
}

// Cleared before the dialog is built so the box starts unchecked; with no cameras the dialog gets
// an empty list.
void SoftwareUpgradeFormTest::theVersionCheckIsRememberedAndOnlyForFirmware() {
    m_verify = false;
    const std::vector<std::unique_ptr<LoopbackCamera>> none;
    auto form = dialogFor(none);
    form->show();
    QCheckBox& box = *form->findChild<QCheckBox*>(QStringLiteral("VerifyBox"));
    QVERIFY(box.isVisible());
    QVERIFY(!box.isChecked());
    // The click must reach the owner's flag at once, not only when a run starts.
    QTest::mouseClick(&box, Qt::LeftButton);
    QVERIFY(m_verify);

    // Config mode hides the box.
    form->setMode(UpgradeMode::Config);
    QVERIFY(!box.isVisible());
    QVERIFY(!form->findChild<QPushButton*>(QStringLiteral("SaveReportBtn"))->isEnabled()); // no run yet
}

void SoftwareUpgradeFormTest::eachDeviceSaysWhatItCameBackWithAndTheReportHasIt() {
    std::vector<std::unique_ptr<LoopbackCamera>> cameras;
    // One camera per kind in this order, so row i and Mac(i) belong to the i-th kind.
    for (const Comeback comeback :
         {Comeback::Upgraded, Comeback::Unchanged, Comeback::NeverBack, Comeback::Refuses, Comeback::NewOnly})
        cameras.push_back(std::make_unique<LoopbackCamera>(comeback));
    auto form = dialogFor(cameras);
    form->show();
    // Until the window is exposed, mapToGlobal and frameGeometry would not give the positions
    // compared below.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The run's dialog leaves the list in sight: its statuses are read as the run goes.
    const QTableWidget& list = *form->findChild<QTableWidget*>(QStringLiteral("ValueListEditor1"));
    QRect listOnScreen;
    QRect progressOnScreen;
    // Only measures; the run itself closes the progress dialog when it ends.
    ModalAnswer<TProgressBarForm> progress([&](TProgressBarForm& dialog) {
        listOnScreen = QRect(list.mapToGlobal(QPoint(0, 0)), list.size());
        progressOnScreen = dialog.frameGeometry();
    });
    upgrade(*form);
    QVERIFY(progress.seen());
    // The failure message gives the progress dialog's frame as x,y widthxheight.
    QVERIFY2(!progressOnScreen.intersects(listOnScreen),
             qPrintable(QStringLiteral("%1,%2 %3x%4 over the list")
                            .arg(progressOnScreen.x())
                            .arg(progressOnScreen.y())
                            .arg(progressOnScreen.width())
                            .arg(progressOnScreen.height())));
    // The reboot warning is the first box of the run.
    QCOMPARE(m_boxes.front().text, QString::fromStdString(Text(MessageEntry::UpgradeRebootWarning)));

    // Unchanged was silent for three polls and then V1 again; NeverBack hit the 3 s limit; Refuses
    // never got the image; NewOnly had no version before and V2 after.
    QCOMPARE(Statuses(*form),
             (QStringList{"Upload finished! - upgraded V1 -> V2", "Upload finished! - unchanged V1",
                          "Upload finished! - not back after 3 s", "Login failed!",
                          "Upload finished! - back V2 (version before unknown)"}));
    // Only a device that answered has a version for the grid.
    QCOMPARE(m_versionsRead.size(), std::size_t{3});
    // Reported in row order for devices 0, 1 and 4; NeverBack and Refuses add nothing.
    QCOMPARE(m_versionsRead[0],
             std::make_tuple(std::string("127.0.0.1"), Mac(0).toStdString(), std::string("V2")));
    QCOMPARE(m_versionsRead[1],
             std::make_tuple(std::string("127.0.0.1"), Mac(1).toStdString(), std::string("V1")));
    QCOMPARE(m_versionsRead[2],
             std::make_tuple(std::string("127.0.0.1"), Mac(4).toStdString(), std::string("V2")));

    // The save is answered with this path through the chooser interceptor.
    m_reportFile = m_files.filePath(QStringLiteral("upgrade.json"));
    QPushButton& save = *form->findChild<QPushButton*>(QStringLiteral("SaveReportBtn"));
    QVERIFY(save.isEnabled());
    QTest::mouseClick(&save, Qt::LeftButton);
    QFile file(m_reportFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One JSON object per device, in the list's order.
    const QJsonArray records = QJsonDocument::fromJson(file.readAll()).array();
    QCOMPARE(records.size(), 5);
    // Expected fields per row, in the kinds' order; after is empty where no version came back.
    const struct {
        const char* status;
        const char* before;
        const char* after;
        const char* verified;
    } expected[] = {{"Upload finished!", "V1", "V2", "upgraded"},
                    {"Upload finished!", "V1", "V1", "unchanged"},
                    {"Upload finished!", "V1", "", "not-back"},
                    {"Login failed!", "V1", "", "skipped"},
                    {"Upload finished!", "unknown", "V2", "back"}};
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject record = records[i].toObject();
        QCOMPARE(record[QStringLiteral("operation")].toString(), QStringLiteral("upgrade"));
        QCOMPARE(record[QStringLiteral("mac")].toString(), Mac(static_cast<std::size_t>(i)));
        QCOMPARE(record[QStringLiteral("status")].toString(), QString::fromLatin1(expected[i].status));
        QCOMPARE(record[QStringLiteral("before")].toString(), QString::fromLatin1(expected[i].before));
        QCOMPARE(record[QStringLiteral("after")].toString(), QString::fromLatin1(expected[i].after));
        QCOMPARE(record[QStringLiteral("verified")].toString(), QString::fromLatin1(expected[i].verified));
    }

    // A file that cannot be written is said so, and nothing is left half written.
    const QString nowhere = m_files.filePath(QStringLiteral("no-such-folder/upgrade.csv"));
    // Its folder does not exist, so the file cannot be opened for writing.
    m_reportFile = nowhere;
    m_boxes.clear();
    QTest::mouseClick(&save, Qt::LeftButton);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    // The box begins with the error line and then the path, each followed by a newline; what
    // follows is not checked.
    QVERIFY2(m_boxes.front().text.startsWith(QStringLiteral("File Error.\n") + nowhere + QLatin1Char('\n')),
             qPrintable(m_boxes.front().text));
    // The failed save must not create the file.
    QVERIFY(!QFile::exists(nowhere));
}

void SoftwareUpgradeFormTest::cancellingTheWaitReportsWhatIsKnownSoFar() {
    UseLanguage({"French", kFrenchIndex}); // what the wait found is told in the window's language
    // Ten minutes is far beyond the 30 s checked below, so only the Cancel click can end the wait
    // in time.
    TSoftwareUpgradeForm::SetVerifyLimit(std::chrono::minutes(10));
    std::vector<std::unique_ptr<LoopbackCamera>> cameras;
    cameras.push_back(std::make_unique<LoopbackCamera>(Comeback::NeverBack));
    auto form = dialogFor(cameras);
    // During the wait the dialog says what it waits for, the reboot notice already given.
    QStringList boxesBeforeTheWait;
    QStringList shownDuringTheWait;
    // Waits for Cancel to appear, which it does only during the wait after the upload, then
    // records the boxes so far and the visible label texts before clicking it.
    ModalAnswer<TProgressBarForm> cancel([&](TProgressBarForm& progress) {
        QPushButton& button = *progress.findChild<QPushButton*>(QStringLiteral("CancelBtn"));
        // QTRY_VERIFY keeps processing events while it waits, so the run's updates reach the
        // dialog.
        QTRY_VERIFY(button.isVisible());
        for (const MessageBoxRequest& box : m_boxes)
            boxesBeforeTheWait << box.text;
        for (const QLabel* label : progress.findChildren<QLabel*>())
            if (label->isVisible())
                shownDuringTheWait << label->text().trimmed();
        QTest::mouseClick(&button, Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    upgrade(*form);
    QVERIFY(cancel.seen());
    // Shows the wait ended by the cancel, not by the limit.
    QVERIFY(clock.elapsed() < 30000);
    const QString rebootNotice = QString::fromStdString(Text(MessageEntry::UpgradeRebootWarningOne));
    // The one-device reboot notice, and no other box, came before the wait.
    QCOMPARE(boxesBeforeTheWait, QStringList{rebootNotice});
    QCOMPARE(shownDuringTheWait,
             QStringList{QStringLiteral("Vérification de la version après le redémarrage...")});
    // One device: then the boxes say it, the result first, then what the wait found.
    QCOMPARE(m_boxes.size(), std::size_t{2});
    // Read from the tables loaded for French, like the box text it is compared with.
    const QString finished = QString::fromStdString(Text(ItemStringEntry::UploadFinished));
    // The result line, then the French not-back text; the time after it is not checked.
    QVERIFY2(m_boxes.back().text.startsWith(finished + QStringLiteral("\npas revenu après ")),
             qPrintable(m_boxes.back().text));
    // NeverBack gives no version after the upload, so the grid hears of nothing.
    QVERIFY(m_versionsRead.empty());
}

QTEST_MAIN(SoftwareUpgradeFormTest)
#include "software_upgrade_form_test.moc"
