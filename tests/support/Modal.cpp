/*
 * Checks for a visible active modal widget on the next event-loop turn and then every 10 ms. It
 * runs answer once on that widget, or gives up after timeoutMs.
 */
#include "support/Modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

namespace testsupport {

void whenModalOpens(std::function<void(QWidget*)> answer, int timeoutMs)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The closure holds a shared pointer to itself, so it outlives this call; clearing it releases
    // it.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer = std::move(answer), clock, poll, timeoutMs]() {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            answer(modal);
            *poll = nullptr;  // breaks the cycle
            return;
        }
        if (clock->elapsed() < timeoutMs)
            QTimer::singleShot(10, [poll] { if (*poll) (*poll)(); });
        else
            *poll = nullptr;
    };
    QTimer::singleShot(0, [poll] { if (*poll) (*poll)(); });
}

}  // namespace testsupport
