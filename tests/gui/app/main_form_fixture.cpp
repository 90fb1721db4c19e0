/*
 * Gives each test a private main window. The constructor points APPDATA at a new temporary folder
 * and installs a message-box interceptor that records each request and answers OK. open() builds
 * and shows the window, and closeAndDestroy() takes it down. The settings helpers read and write
 * setting.xml under that folder, so a test can seed the file before open() and inspect it after
 * closeAndDestroy(). child() finds controls by object name and ends the run when a name is
 * missing.
 */
#include "main_form_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

MainFormFixture::MainFormFixture() {
    if (!m_appData.isValid())
        qFatal("no temporary folder for APPDATA: %s", qPrintable(m_appData.errorString()));
    // Set before any window is built, so the form's settings resolve inside the temporary folder
    // and not in the real user profile.
    qputenv("APPDATA", m_appData.path().toLocal8Bit());
    zeltra::gui::SetMessageBoxInterceptor([this](const zeltra::gui::MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return QMessageBox::Ok;
    });
}

MainFormFixture::~MainFormFixture() {
    // The form goes first while the interceptor is still installed, so a box raised during
    // teardown is recorded in m_boxes rather than shown.
    m_form.reset();
    zeltra::gui::SetMessageBoxInterceptor({});
}

zeltra::gui::TMainForm& MainFormFixture::open() {
    m_form = std::make_unique<zeltra::gui::TMainForm>();
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qFatal("the main window was never shown");
    return *m_form;
}

void MainFormFixture::closeAndDestroy() {
    m_form->close();
    m_form.reset();
}

bool MainFormFixture::searchFromNamespaceClientQuickly() {
    QComboBox& local = child<QComboBox>("ComboBox3");
    // findText gives -1 for an address that is not listed, and setCurrentIndex(-1) clears the
    // choice, so the check below fails instead of searching from another adapter.
    local.setCurrentIndex(local.findText(qEnvironmentVariable("ZELTRA_CLIENT_ADDR")));
    return local.currentIndex() >= 0 && chooseShortDelay();
}

bool MainFormFixture::chooseShortDelay() {
    // Middle, Long, Short, from whichever the settings file brought back.
    QPushButton& delay = child<QPushButton>("Button3");
    // At most three clicks, one full turn of the three captions, so a caption that never reads
    // Short ends the loop instead of clicking forever.
    for (int click = 0; click < 3 && delay.text() != QLatin1String("Short"); ++click)
        QTest::mouseClick(&delay, Qt::LeftButton);
    return delay.text() == QLatin1String("Short");
}

QString MainFormFixture::fromClient(const QString& countText) {
    return QStringLiteral("%1 (%2)").arg(countText, qEnvironmentVariable("ZELTRA_CLIENT_ADDR"));
}

QString MainFormFixture::settingsFolder() const {
    return m_appData.filePath(QStringLiteral("Zeltra"));
}

QString MainFormFixture::settingsPath() const {
    return settingsFolder() + QStringLiteral("/setting.xml");
}

void MainFormFixture::writeSettings(const QByteArray& content) const {
    QDir().mkpath(settingsFolder());
    QFile file(settingsPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(settingsPath()));
}

QByteArray MainFormFixture::readSettings() const {
    QFile file(settingsPath());
    // A missing or unreadable file yields an empty array, which callers read as no settings
    // written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString MainFormFixture::log() const {
    return child<QPlainTextEdit>("Memo1").toPlainText();
}
