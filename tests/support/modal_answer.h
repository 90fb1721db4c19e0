#pragma once

// Answers the modal dialog a click is about to open, from inside its modal loop: a window test cannot
// return from the click before the dialog closes, so a timer finds the dialog and runs the answer on it.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <utility>

template <class Dialog> class ModalAnswer final {
public:
    explicit ModalAnswer(std::function<void(Dialog&)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            m_timer.stop();
            m_seen = true;
            m_answer(*dialog);
        });
        m_timer.start(10);
    }
    bool seen() const { return m_seen; }

private:
    std::function<void(Dialog&)> m_answer;
    QTimer m_timer;
    bool m_seen = false;
};
