/*
 * Runs the progress dialog of an upload. A one-second timer calls the run's tick until it says
 * every driver has ended; it then fills the bar, calls the run-ended handler once, and leaves
 * closing to closeWhenDone. closeWhenDone first waits for the after-run wait, if one is set. The
 * driver callbacks that change the dialog only post a lambda to the dispatcher, so every widget
 * change happens on the window thread. Cancel and Escape during the wait both end up in the wait's
 * cancel.
 */
#include "dialogs/progress_bar_form.h"

#include "common/qt_text.h"
#include "i18n/apply_language.h"
#include "i18n/localisation.h"
#include "ui_progress_bar_form.h"

#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>

namespace zeltra::gui {

TProgressBarForm::TProgressBarForm(QWidget* owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::TProgressBarForm>()) {
    m_ui->setupUi(this);
    // Minimise only: no system menu, no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    // Both stay hidden until closeWhenDone finds the after-run wait still going.
    m_ui->WaitLabel->hide();
    m_ui->CancelBtn->hide();
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &TProgressBarForm::CancelBtnClick);
    ApplyLanguageToForm(CurrentLanguage().name, *this);

    // Parented to the dialog, so it ticks from construction, shown or not, and dies with the
    // dialog.
    auto* timer = new QTimer(this); // Timer1
    timer->setObjectName(QStringLiteral("Timer1"));
    connect(timer, &QTimer::timeout, this, &TProgressBarForm::Timer1Timer);
    timer->start(kTimerPeriodMs);
}

TProgressBarForm::~TProgressBarForm() = default;

void TProgressBarForm::Timer1Timer() {
    if (!m_runEnded) {
        // With no tick set, or while a driver still runs, this tick does nothing more.
        if (!m_tick || !m_tick())
            return;
        m_runEnded = true;
        // A share of 1 of 1 is the whole span, and setBarShare never lowers it afterwards.
        setBarShare(1, 1);
        if (m_runEndedHandler) {
            // Its box may outlast ticks and finished waits: the dialog does not close under it, and
            // says already what it waits for.
            const QScopedValueRollback<bool> telling(m_tellingRunEnd, true);
            // Called before the handler: with m_tellingRunEnd set it cannot accept, but it can
            // already switch to the wait's label and button while the handler's box is open.
            closeWhenDone();
            m_runEndedHandler();
        }
    }
    // Every later tick comes straight here, polling finished() until it is true, and accepts only
    // once the handler has returned.
    closeWhenDone();
}

void TProgressBarForm::afterRunProgressed() {
    // Posted rather than called, since this may come from any thread.
    m_dispatcher.post([this] { closeWhenDone(); });
}

void TProgressBarForm::closeWhenDone() {
    if (!m_runEnded)
        return;
    // An empty finished means there is no wait, and it counts as over.
    if (m_wait.finished && !m_wait.finished()) {
        // The drivers' last word ("Uploading...") is over: the wait says what it waits for.
        m_ui->MsgLbl->hide();
        m_ui->WaitLabel->show();
        m_ui->CancelBtn->show();
        return;
    }
    if (!m_tellingRunEnd)
        accept();
}

void TProgressBarForm::CancelBtnClick() {
    // Disabled so that a second click or Escape cannot cancel twice; reject checks this.
    m_ui->CancelBtn->setEnabled(false);
    if (m_wait.cancel)
        m_wait.cancel();
    closeWhenDone();
}

void TProgressBarForm::advance(unsigned /*amount*/) {}

void TProgressBarForm::setLabel(const std::string& text) {
    // The text is captured by value: the caller's string may be gone when the lambda runs.
    m_dispatcher.post([this, text] { m_ui->MsgLbl->setText(ToQString(text)); });
}

void TProgressBarForm::deviceState(std::size_t device, const std::string& text) {
    m_dispatcher.post([this, device, text] {
        if (m_deviceState)
            m_deviceState(device, text);
        else
            m_ui->MsgLbl->setText(ToQString(text));
    });
}

void TProgressBarForm::runBytes(std::uint64_t sent, std::uint64_t total) {
    m_dispatcher.post([this, sent, total] { setBarShare(sent, total); });
}

void TProgressBarForm::reject() {
    if (m_ui->CancelBtn->isVisible()) {
        if (m_ui->CancelBtn->isEnabled())
            CancelBtnClick();
        return;
    }
    // While the drivers run, Escape is ignored; it closes only with no run set or after it has
    // ended.
    if (!m_tick || m_runEnded)
        QDialog::reject();
}

void TProgressBarForm::setBarShare(std::uint64_t done, std::uint64_t total) {
    QProgressBar& bar = *m_ui->ProgressBar1;
    const std::uint64_t span = static_cast<std::uint64_t>(bar.maximum() - bar.minimum());
    // For example, with a range of 0 to 100, 45 bytes of 90 give 45 × 100 / 90 = 50. A total of 0
    // fills the bar, and done is clamped to total.
    const std::uint64_t share = total == 0 ? span : std::min(done, total) * span / total;
    // Late news never moves the bar back.
    bar.setValue(std::max(bar.value(), bar.minimum() + static_cast<int>(share)));
}

} // namespace zeltra::gui
