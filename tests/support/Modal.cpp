#include "support/Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace testsupport {

void whenModalOpens(std::function<void(QWidget*)> answer, int timeoutMs)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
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

void acceptMessageBoxes(MessageLog& log, int count)
{
    if (count <= 0)
        return;
    whenModalOpens([&log, count](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            log.texts << box->text();
            log.captions << box->windowTitle();
            acceptMessageBoxes(log, count - 1);
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->accept();
        } else {
            modal->close();
        }
    });
}

}  // namespace testsupport
