// Message boxes raised on worker threads: shown on the window thread, holding only the worker that
// raised them, and never leaving a worker waiting once the window closes.

#include "common/message_box_service.h"
#include "common/window_dispatcher.h"
#include "common/worker_message_boxes.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace zeltra;
using namespace zeltra::gui;
using namespace std::chrono_literals;

class WorkerMessageBoxesTest final : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetMessageBoxInterceptor({}); }
    void boxIsShownOnTheWindowThreadAndHoldsOnlyItsWorker();
    void closingLetsAWaitingWorkerGoWithoutABox();
};

void WorkerMessageBoxesTest::boxIsShownOnTheWindowThreadAndHoldsOnlyItsWorker() {
    WindowDispatcher dispatcher;
    WorkerMessageBoxes boxes(dispatcher, nullptr);
    std::atomic<bool> raiserReturned{false};
    std::atomic<bool> otherWorkerDone{false};
    std::vector<MessageBoxRequest> shown;
    bool onWindowThread = false;
    bool raiserHeldWhileOpen = false;
    std::thread other;
    SetMessageBoxInterceptor([&](const MessageBoxRequest& request) {
        shown.push_back(request);
        onWindowThread = QThread::currentThread() == thread();
        // The user takes a while to answer; a worker without a box runs to its end meanwhile.
        other = std::thread([&] { otherWorkerDone = true; });
        QTest::qWait(200);
        raiserHeldWhileOpen = !raiserReturned && otherWorkerDone;
        return QMessageBox::Ok;
    });

    const DeviceMessageSink sink = boxes.sink();
    std::thread raiser([&] {
        // The line naming the device carries what the device sent: its controls must not reach the box.
        sink({"Invalid file!\n10.0.0.5\x1b[2J\xe2\x80\xae", "Notice", MessageIcon::Information});
        raiserReturned = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(raiserReturned, 5000);
    raiser.join();
    other.join();

    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown.front().text, QStringLiteral("Invalid file!\n10.0.0.5\uFFFD[2J\uFFFD"));
    QCOMPARE(shown.front().caption, QStringLiteral("Notice"));
    QCOMPARE(shown.front().icon, QMessageBox::Information);
    QVERIFY(onWindowThread);
    QVERIFY(raiserHeldWhileOpen);
}

void WorkerMessageBoxesTest::closingLetsAWaitingWorkerGoWithoutABox() {
    WindowDispatcher dispatcher;
    WorkerMessageBoxes boxes(dispatcher, nullptr);
    int shown = 0;
    SetMessageBoxInterceptor([&](const MessageBoxRequest&) {
        ++shown;
        return QMessageBox::Ok;
    });

    // The window thread is busy (no events run), as it is while a closing window joins its workers.
    const DeviceMessageSink sink = boxes.sink();
    auto waiting = std::async(std::launch::async, [&] {
        sink({"Receive buffer is full.", "", MessageIcon::None});
    });
    QVERIFY(waiting.wait_for(200ms) == std::future_status::timeout);
    boxes.close();
    QVERIFY(waiting.wait_for(5s) == std::future_status::ready);

    // A message after the close is not held either, and the queued box never shows.
    auto late = std::async(std::launch::async, [&] { sink({"late", "", MessageIcon::None}); });
    QVERIFY(late.wait_for(5s) == std::future_status::ready);
    QTest::qWait(50);
    QCOMPARE(shown, 0);
}

QTEST_MAIN(WorkerMessageBoxesTest)
#include "worker_message_boxes_test.moc"
