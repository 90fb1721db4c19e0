#pragma once

// zeltra-devsim in the device namespace of scripts/netns-run ($ZELTRA_DEVNS) for the life of the object,
// stopped by its own PID. Needs ZELTRA_DEVSIM, the simulator's path, defined by the test target.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

QString DeviceNamespace();

// Writes the simulator's device configuration into dir as site.json and returns its path; ends the test
// run when it cannot.
QString WriteSiteFile(const QTemporaryDir& dir, const QByteArray& siteJson);

class DevsimProcess final {
public:
    // Waits until the simulator says it is ready; ends the test run when it never does. It runs in the
    // namespace named, the device namespace unless another is given.
    explicit DevsimProcess(QStringList args, int lifetimeSeconds = 120,
                           const QString& ns = DeviceNamespace());
    ~DevsimProcess();
    DevsimProcess(const DevsimProcess&) = delete;
    DevsimProcess& operator=(const DevsimProcess&) = delete;

    // Everything it has written to stderr so far (its --verbose request log).
    QByteArray log();

private:
    QProcess m_process;
    QByteArray m_log;
};
