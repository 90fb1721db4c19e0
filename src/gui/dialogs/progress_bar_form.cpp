#include "dialogs/progress_bar_form.h"

#include "common/qt_text.h"
#include "ui_progress_bar_form.h"

#include <QTimer>
#include <algorithm>

namespace zeltra::gui {

TProgressBarForm::TProgressBarForm(QWidget* owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::TProgressBarForm>()) {
    m_ui->setupUi(this);
    // Minimise only: no system menu, no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);

    auto* timer = new QTimer(this); // Timer1
    timer->setObjectName(QStringLiteral("Timer1"));
    connect(timer, &QTimer::timeout, this, &TProgressBarForm::Timer1Timer);
    timer->start(kTimerPeriodMs);
}

TProgressBarForm::~TProgressBarForm() = default;

void TProgressBarForm::setMultiRun(std::vector<StartGatedThread*> threads) {
    m_release.setMultiRun(std::move(threads));
}

void TProgressBarForm::setSingleRun(StartGatedThread& thread) {
    m_release.setSingleRun(thread);
}

void TProgressBarForm::Timer1Timer() {
    if (!m_release.tick())
        return;
    advanceBar(static_cast<unsigned>(m_ui->ProgressBar1->maximum()));
    accept();
}

void TProgressBarForm::advance(unsigned amount) {
    m_dispatcher.post([this, amount] { advanceBar(amount); });
}

void TProgressBarForm::setLabel(const std::string& text) {
    m_dispatcher.post([this, text] { m_ui->MsgLbl->setText(ToQString(text)); });
}

void TProgressBarForm::reject() {
    if (!m_release.hasRun())
        QDialog::reject();
}

void TProgressBarForm::advanceBar(unsigned amount) {
    QProgressBar& bar = *m_ui->ProgressBar1;
    const unsigned room = static_cast<unsigned>(bar.maximum() - bar.value());
    bar.setValue(bar.value() + static_cast<int>(std::min(amount, room)));
}

} // namespace zeltra::gui
