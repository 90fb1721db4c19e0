/*
 * Starts the device simulator in a network namespace for tests, waits for its ready line, stops it
 * when the object goes, and collects its stderr as a log.
 */
#include "devsim_process.h"

#include <QFile>

QString DeviceNamespace() {
    return qEnvironmentVariable("ZELTRA_DEVNS");
}

QString WriteSiteFile(const QTemporaryDir& dir, const QByteArray& siteJson) {
    QString path = dir.filePath(QStringLiteral("site.json"));
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(siteJson) != siteJson.size())
        qFatal("cannot write the simulator's configuration %s", qPrintable(path));
    return path;
}

DevsimProcess::DevsimProcess(QStringList args, int lifetimeSeconds, const QString& ns) {
    args << QStringLiteral("--lifetime") << QString::number(lifetimeSeconds);
    // Running through "ip netns exec" places the simulator inside the named namespace.
    m_process.start(QStringLiteral("ip"), QStringList({"netns", "exec", ns, ZELTRA_DEVSIM}) + args);
    QByteArray output;
    // Output can arrive in pieces, so stdout is gathered until the marker appears; each wait is
    // bounded at 10 s.
    while (!output.contains("zeltra-devsim ready")) {
        if (!m_process.waitForReadyRead(10000))
            qFatal("zeltra-devsim did not get ready: %s", m_process.readAllStandardError().constData());
        output += m_process.readAllStandardOutput();
    }
}

DevsimProcess::~DevsimProcess() {
    // A polite stop first, a kill after 5 s, then an unbounded wait so the process is reaped.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished();
}

QByteArray DevsimProcess::log() {
    // A short wait picks up stderr written just before the call; the read drains the pipe, so the
    // text is kept in m_log.
    m_process.waitForReadyRead(100);
    m_log += m_process.readAllStandardError();
    return m_log;
}
