// The progress dialog: it lets the upload drivers go through its timer, closes with the bar full when
// the last has ended (and the wait after the run, if any, is over), cannot be closed before, and takes
// the drivers' progress from their threads: the bar by bytes, each device's state.

#include "dialogs/progress_bar_form.h"
#include "gated_drivers.h"
#include "upgrade/upgrade_job.h"
#include "upgrade/upload_thread_release.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace zeltra;
using zeltra::gui::TProgressBarForm;
using zeltra::test::GatedDrivers;

namespace {

// Until the thread has ended: a tick then finds it so without depending on the 30 ms slice.
void WaitEnded(StartGatedThread& thread) {
    QVERIFY(thread.waitEnded(std::chrono::steady_clock::now() + std::chrono::seconds(5)));
}

// The run as the dialog gets it from an upgrade session: a tick of the drivers' release.
TProgressBarForm::RunTick Ticking(UploadThreadRelease& release) {
    return [&release] { return release.tick(); };
}

int Bar(const TProgressBarForm& form) {
    return form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value();
}

QString Label(const TProgressBarForm& form) {
    return form.findChild<QLabel*>(QStringLiteral("MsgLbl"))->text();
}

} // namespace

class ProgressBarFormTest final : public QObject {
    Q_OBJECT

private slots:
    void tenDriversCloseItAtTheFirstTickFindingAllEnded();
    void aSingleRunClosesAtTheFirstTickAfterItsThreadEnded();
    void itCannotBeClosedWhileTheRunIsOn();
    void driverProgressIsQueuedOntoTheWindowThreadInOrder();
    void theWaitAfterTheRunKeepsItOpenUntilItIsOverAndOnlyItCanBeCancelled();
    void itsTimerRunsAHundredDriversToTheEnd();
};

void ProgressBarFormTest::tenDriversCloseItAtTheFirstTickFindingAllEnded() {
    GatedDrivers drivers(10);
    UploadThreadRelease release;
    release.setMultiRun(drivers.list());
    TProgressBarForm form;
    form.setRun(Ticking(release));
    form.show();

    form.Timer1Timer();
    QVERIFY(drivers.waitStarted(7));
    drivers.finish(0, 7);
    for (int i = 0; i < 7; ++i)
        WaitEnded(drivers[i]);
    form.Timer1Timer(); // finds the seven ended
    QCOMPARE(drivers.started(), 7);
    QVERIFY(form.isVisible());

    form.Timer1Timer(); // lets the last three go
    QVERIFY(drivers.waitStarted(10));
    drivers.finish(7, 9);
    form.Timer1Timer();
    QVERIFY(form.isVisible());
    QCOMPARE(Bar(form), 0);

    drivers.finish(9);
    for (int i = 7; i < 10; ++i)
        WaitEnded(drivers[i]);
    form.Timer1Timer();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(Bar(form), 100);
}

void ProgressBarFormTest::aSingleRunClosesAtTheFirstTickAfterItsThreadEnded() {
    GatedDrivers drivers(1);
    UploadThreadRelease release;
    release.setSingleRun(drivers[0]);
    TProgressBarForm form;
    form.setRun(Ticking(release));
    form.show();

    form.Timer1Timer();
    QVERIFY(drivers.waitStarted(1));
    form.Timer1Timer();
    QVERIFY(form.isVisible());

    drivers.finish(0);
    WaitEnded(drivers[0]);
    form.Timer1Timer();
    QVERIFY(!form.isVisible());
    QCOMPARE(Bar(form), 100);
}

void ProgressBarFormTest::itCannotBeClosedWhileTheRunIsOn() {
    GatedDrivers drivers(1);
    UploadThreadRelease release;
    release.setSingleRun(drivers[0]);
    TProgressBarForm form;
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));

    form.setRun(Ticking(release));
    form.show();
    form.Timer1Timer();
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());

    drivers.finish(0);
    WaitEnded(drivers[0]);
    form.Timer1Timer();
    QVERIFY(!form.isVisible());
}

void ProgressBarFormTest::driverProgressIsQueuedOntoTheWindowThreadInOrder() {
    TProgressBarForm form;
    std::vector<std::pair<std::size_t, std::string>> states;
    form.setDeviceStateHandler(
        [&states](std::size_t device, const std::string& text) { states.emplace_back(device, text); });
    THttpConnect job;
    job.progress = &form;
    std::thread driver([&job, &form] {
        for (int step = 1; step <= 30; ++step) {
            AdvanceProgress(job, 1, "step " + std::to_string(step));
            form.deviceState(step % 2, "state " + std::to_string(step));
            form.runBytes(static_cast<std::uint64_t>(step), 50);
        }
    });
    driver.join();
    // Nothing has touched the widgets yet: the changes wait for the window thread.
    QCOMPARE(Bar(form), 0);
    QCOMPARE(Label(form), QString());
    QVERIFY(states.empty());

    // The bar follows the bytes (30 of 50), not the steps (30).
    QTRY_COMPARE(Bar(form), 60);
    QCOMPARE(Label(form), QStringLiteral("step 30"));
    QCOMPARE(states.size(), std::size_t{30});
    QCOMPARE(states.back(), (std::pair<std::size_t, std::string>{0, "state 30"}));

    // Bytes told late never move the bar back; a total of nothing fills it.
    std::thread late([&form] {
        form.runBytes(10, 50);
        form.runBytes(0, 0);
    });
    late.join();
    QTRY_COMPARE(Bar(form), 100);

    // A run of one device has no list: its state is the label.
    TProgressBarForm single;
    std::thread state([&single] { single.deviceState(0, "Uploading... 45 %"); });
    state.join();
    QTRY_COMPARE(Label(single), QStringLiteral("Uploading... 45 %"));
}

void ProgressBarFormTest::theWaitAfterTheRunKeepsItOpenUntilItIsOverAndOnlyItCanBeCancelled() {
    GatedDrivers drivers(1);
    UploadThreadRelease release;
    release.setSingleRun(drivers[0]);
    TProgressBarForm form;
    bool finished = false;
    int cancels = 0;
    form.setAfterRunWait({[&finished] { return finished; }, [&cancels] { ++cancels; }});
    form.setRun(Ticking(release));
    form.show();
    QPushButton& cancel = *form.findChild<QPushButton*>(QStringLiteral("CancelBtn"));
    form.Timer1Timer();
    QVERIFY(drivers.waitStarted(1));
    QVERIFY(!cancel.isVisible()); // the drivers cannot be cancelled
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(cancels, 0);

    drivers.finish(0);
    WaitEnded(drivers[0]);
    form.Timer1Timer();
    QVERIFY(form.isVisible());
    QCOMPARE(Bar(form), 100);
    QVERIFY(cancel.isVisible());
    QVERIFY(form.findChild<QLabel*>(QStringLiteral("WaitLabel"))->isVisible());
    form.Timer1Timer();
    QVERIFY(form.isVisible());

    // Escape is the Cancel button then, once: the wait ends soon after, not the dialog at once.
    QTest::keyClick(&form, Qt::Key_Escape);
    QTest::mouseClick(&cancel, Qt::LeftButton);
    QCOMPARE(cancels, 1);
    QVERIFY(!cancel.isEnabled());
    QVERIFY(form.isVisible());

    // What it waited for has come: it looks at once, without waiting for the next tick.
    finished = true;
    std::thread poller([&form] { form.afterRunProgressed(); });
    poller.join();
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void ProgressBarFormTest::itsTimerRunsAHundredDriversToTheEnd() {
    constexpr int kDrivers = 100; // more than one wait call covers on some platforms
    TProgressBarForm form;
    std::vector<std::unique_ptr<THttpConnect>> jobs;
    std::vector<std::unique_ptr<StartGatedThread>> threads;
    for (int i = 0; i < kDrivers; ++i) {
        auto job = std::make_unique<THttpConnect>();
        job->multi = 1;
        job->deviceCount = kDrivers;
        job->progress = &form;
        threads.push_back(std::make_unique<StartGatedThread>([job = job.get()] {
            AdvanceProgress(*job, 100, "Uploading...");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }));
        jobs.push_back(std::move(job));
    }
    std::vector<StartGatedThread*> list;
    list.reserve(threads.size());
    for (const auto& thread : threads)
        list.push_back(thread.get());
    UploadThreadRelease release;
    release.setMultiRun(list);
    form.setRun(Ticking(release));
    form.findChild<QTimer*>(QStringLiteral("Timer1"))->setInterval(5);
    // A run that never ends would keep exec() open for ever: fail instead.
    QTimer::singleShot(60000, &form, [&form] { form.done(-1); });

    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(Bar(form), 100);
    for (const auto& thread : threads)
        QVERIFY(thread->ended());
}

QTEST_MAIN(ProgressBarFormTest)
#include "progress_bar_form_test.moc"
