// zeltra-demo-pictures FOLDER: the README's pictures of the window, made inside the demo
// (scripts/demo/session) on a real display (scripts/screenshots). Each picture opens the window with
// settings of its own, drives its controls, found by their object names, never by where they are on
// screen, and saves what the screen shows of it, so that a window laid out anew is pictured as it is.

#include "common/file_chooser_service.h"
#include "dialogs/sign_in_form.h"
#include "dialogs/software_upgrade_form.h"
#include "grid_clicks.h"
#include "main_form_fixture.h"
#include "modal_answer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace std::chrono_literals;
using zeltra::gui::DeviceGrid;
using zeltra::gui::TSignInForm;
using zeltra::gui::TSoftwareUpgradeForm;

namespace {

// A search of the demo ends within 15 s ("Middle" waits, stretched by the slow device, then UPnP).
constexpr int kSearchTimeoutMs = 60'000;
// The slowest device of the demo answers its web requests after 4 s.
constexpr int kCommandTimeoutMs = 60'000;
// The demo's devices are back from their upgrade reboot after 15 s. The version check waits for a
// device that stays away or keeps its old version for 10 minutes; here half a minute shows the same.
constexpr auto kVerifyLimit = 30s;
constexpr int kSettleMs = 400; // for the last paint, and for a tooltip to show

[[noreturn]] void Fail(const QString& why) {
    std::fprintf(stderr, "zeltra-demo-pictures: %s\n", qPrintable(why));
    // exit races only with another exit, and only the window thread ends the program.
    std::exit(1); // NOLINT(concurrency-mt-unsafe)
}

// Signs in as the demo's devices want it.
void SignIn(TSignInForm& form) {
    form.findChild<QLineEdit*>(QStringLiteral("PWEdit"))->setText(QStringLiteral("8642"));
    form.LoginBtnClick();
}

// One picture's window, with its settings file written before it opens.
class Window {
public:
    // settings: the lines of the settings file it starts with; the others keep their defaults.
    explicit Window(const QByteArray& settings) {
        m_fixture.writeSettings(settings);
        m_fixture.open().move(0, 0);
    }

    template <class T> T& child(const char* name) const { return m_fixture.child<T>(name); }
    DeviceGrid& grid() const { return child<DeviceGrid>("StringGrid1"); }

    // Presses the search button and waits until the window takes commands again.
    void search() {
        QPushButton& button = child<QPushButton>("Button1");
        QTest::mouseClick(&button, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return button.isEnabled(); }, kSearchTimeoutMs))
            Fail(QStringLiteral("the search did not end"));
        if (grid().gridRowCount() < 2)
            Fail(QStringLiteral("the search found nothing: is this the demo (scripts/demo/session)?"));
    }

    // "Get FW Ver." for every row, signed in with the demo's account; waits until every device answered.
    void readVersions() {
        QPushButton& button = child<QPushButton>("Button2");
        ModalAnswer<TSignInForm> signIn(SignIn);
        QTest::mouseClick(&button, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return button.isEnabled(); }, kCommandTimeoutMs))
            Fail(QStringLiteral("the versions were not all read"));
    }

    int rowOf(const char* ip) const {
        for (int row = 1; row < grid().gridRowCount(); ++row)
            if (grid().cellText(row, zeltra::kColIp) == ip)
                return row;
        Fail(QStringLiteral("no row shows %1").arg(QLatin1String(ip)));
    }

private:
    MainFormFixture m_fixture;
};

// The cell's tooltip, as the pointer resting on the cell shows it.
void Hover(QAbstractItemView& view, const QModelIndex& cell) {
    view.scrollTo(cell);
    const QPoint at = view.visualRect(cell).center();
    QHelpEvent event(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
}

// What the screen shows of the open windows: the main window, a dialog over it, a tooltip or menu.
void Save(const QDir& folder, const char* name) {
    QTest::qWait(kSettleMs);
    QRect area;
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            area |= top->frameGeometry();
    const QPixmap shot =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString path = folder.filePath(QLatin1String(name) + QStringLiteral(".png"));
    if (shot.isNull() || !shot.save(path))
        Fail(QStringLiteral("cannot save %1").arg(path));
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
}

void Broadcast(const QDir& folder) {
    Window window("LocalAdapter All\n");
    window.child<QCheckBox>("CheckBox1").setChecked(true);
    window.search();
    window.readVersions();
    Save(folder, "broadcast");
}

void Relay(const QDir& folder) {
    Window window("SearchMethod IpRelay\nIpRelay 10.77.2.1\n");
    window.child<QComboBox>("ComboBox2").setCurrentText(QStringLiteral("TCP"));
    window.search();
    Save(folder, "relay");
}

void French(const QDir& folder) {
    Window window("LocalAdapter All\nMultiLan 1\n");
    window.search();
    Save(folder, "french");
}

// Two devices on one address and a MAC two devices claim, on the second network: the first warned
// row's warning shows.
void Warnings(const QDir& folder) {
    Window window("LocalAdapter All\n");
    window.search();
    DeviceGrid& grid = window.grid();
    Hover(grid, grid.model()->index(window.rowOf("192.168.1.22") - 1, zeltra::kColName));
    Save(folder, "warnings");
}

// A second visit compared with the demo's earlier one: the Change column, the old address of the device
// that moved in its tooltip, and the device not heard now a grey row at the end.
void Compare(const QDir& folder) {
    const QString earlier = QStringLiteral(ZELTRA_DEMO_DIR "/earlier_visit.json");
    zeltra::gui::SetFileChooserInterceptor([earlier](const zeltra::gui::FileChooserRequest&) {
        return zeltra::gui::ChosenFile{earlier, {}};
    });
    Window window("LocalAdapter All\n");
    window.search();
    window.readVersions();
    QTest::mouseClick(&window.child<QPushButton>("CompareSite1"), Qt::LeftButton);
    DeviceGrid& grid = window.grid();
    if (!grid.changeColumnShown())
        Fail(QStringLiteral("the comparison with %1 shows no Change column").arg(earlier));
    Hover(grid, grid.model()->index(window.rowOf("10.77.1.5") - 1, zeltra::gui::kColChange));
    Save(folder, "compare");
}

// The upgrade of three cameras with the version check: one comes back with its new version, one with
// its old one, one never.
void Upgrade(const QDir& folder) {
    QTemporaryDir files(QDir::temp().filePath(QStringLiteral("firmware-XXXXXX"))); // a short path to show
    const QString image = files.filePath(QStringLiteral("uImage"));
    QFile file(image);
    if (!files.isValid() || !file.open(QIODevice::WriteOnly) || file.write("demo firmware\n") <= 0)
        Fail(QStringLiteral("cannot write %1").arg(image));
    file.close();
    zeltra::gui::SetFileChooserInterceptor([image](const zeltra::gui::FileChooserRequest&) {
        return zeltra::gui::ChosenFile{image, {}};
    });
    TSoftwareUpgradeForm::SetVerifyLimit(kVerifyLimit);

    Window window("");
    window.search();
    DeviceGrid& grid = window.grid();
    const char* cameras[] = {"10.77.1.1", "10.77.1.2", "10.77.1.3"};
    zeltra::test::ClickRow(grid, window.rowOf(cameras[0]));
    QTest::keyPress(&grid, Qt::Key_Control);
    for (const char* ip : {cameras[1], cameras[2]})
        zeltra::test::ClickRow(grid, window.rowOf(ip), Qt::ControlModifier);
    QTest::keyRelease(&grid, Qt::Key_Control);
    zeltra::test::RightClickRow(grid, window.rowOf(cameras[2]));

    ModalAnswer<TSignInForm> signIn(SignIn);
    ModalAnswer<TSoftwareUpgradeForm> dialog([&folder](TSoftwareUpgradeForm& form) {
        form.Button1Click();
        form.findChild<QCheckBox*>(QStringLiteral("VerifyBox"))->setChecked(true);
        form.UpgradeBtnClick(); // returns once every device is judged
        QTableWidget& list = *form.findChild<QTableWidget*>(QStringLiteral("ValueListEditor1"));
        Hover(list, list.model()->index(0, 1)); // the first camera's verdict, whole
        Save(folder, "upgrade");
        form.accept();
    });
    window.child<QAction>("SoftwareUpgrade1").trigger();
    window.child<QMenu>("PopupMenu1").hide();
    if (!dialog.seen())
        Fail(QStringLiteral("the upgrade dialog never opened"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: zeltra-demo-pictures FOLDER (inside scripts/demo/session)\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    Broadcast(folder);
    Relay(folder);
    French(folder);
    Warnings(folder);
    Compare(folder);
    Upgrade(folder); // last: the upgraded cameras are not what they were
    return 0;
}
