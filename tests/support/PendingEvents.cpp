#include "support/PendingEvents.h"

#include <QCoreApplication>
#include <QEvent>

namespace testsupport {

void processPendingEvents()
{
    // A few rounds: what one round runs may queue more (a queued call that
    // shows a message box, a deferred delete).
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}  // namespace testsupport
