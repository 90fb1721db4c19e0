// A static batch run of the Batch Network Setup dialog over every device a search finds: the wall time
// from "OK" to the last status, against the floor of the rows' reply windows (0.5 s a row), and the
// longest stall of the window thread meanwhile (a 1 ms timer's largest gap). Runs inside scripts/netns-run
// with zeltra-devsim answering in the device namespace (bench/batch_network.sh starts both).
//   batch_network_bench CLIENT_ADDR

#include "common/message_box_service.h"
#include "dialogs/group_ip_setup_form.h"
#include "dialogs/sign_in_form.h"
#include "discovery/search_run.h"
#include "i18n/language_resources.h"
#include "netsetup/batch_allocation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>

using namespace zeltra;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<Ipv4Address> client = argc < 2 ? std::nullopt : Ipv4Address::FromUserText(argv[1]);
    if (!client || !gui::LoadLanguagePacksFromResources()) {
        std::fprintf(stderr, "usage: batch_network_bench CLIENT_ADDR (inside scripts/netns-run)\n");
        return 2;
    }
    SearchPlan plan;
    plan.localAddress = client;
    plan.delay = DelayTime::Short;
    SearchResult found = RunSearch(plan);
    std::vector<BatchRow> rows;
    for (const tComUnitInfo& device : found.devices)
        rows.push_back(BatchRowFor(device));
    if (rows.empty()) {
        std::fprintf(stderr, "no device found\n");
        return 1;
    }
    gui::SetMessageBoxInterceptor([](const gui::MessageBoxRequest&) { return QMessageBox::Ok; });
    gui::TGroupIpSetupForm form(nullptr, {found.devices, {*client, {}, {}}});
    form.setRows(std::move(rows));
    form.show();

    // Answers the sign-in of the rows that want credentials.
    QTimer signIn;
    QObject::connect(&signIn, &QTimer::timeout, [&signIn] {
        if (auto* dialog = qobject_cast<gui::TSignInForm*>(QApplication::activeModalWidget())) {
            signIn.stop();
            dialog->LoginBtnClick();
        }
    });
    signIn.start(5);

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestStallMs = 0;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestStallMs = std::max(longestStallMs, now - lastTick);
        lastTick = now;
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        window.start(1);
        form.OKBtnClick();
    });
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (clock.isValid() && clock.elapsed() > 100 && !form.running())
            QApplication::quit();
    });
    done.start(50);
    QApplication::exec();

    const std::size_t count = form.rows().size();
    std::size_t allocated = 0;
    for (const BatchRow& row : form.rows())
        allocated += row.allocation == Text(ItemStringEntry::AllocatedSuccessfully) ? 1 : 0;
    std::printf("rows %zu  allocated %zu  wall %.2f s  floor %.2f s  longest window stall %lld ms\n", count,
                allocated, static_cast<double>(clock.elapsed()) / 1000.0, static_cast<double>(count) * 0.5,
                static_cast<long long>(longestStallMs));
    return allocated == count ? 0 : 1;
}
