/*
 * Runs the once-per-day backup on its own thread as soon as the object is built. Any failure is
 * turned into a message and passed to `failed` on this object's thread. Destruction asks the
 * backup to stop through m_stop and waits for the thread.
 */
#include "windows/DailyBackupRun.h"

#include "controls/ErrorBoundary.h"
#include "store/DailyBackup.h"
#include "store/DataError.h"

#include <QDate>

DailyBackupRun::DailyBackupRun(const QString& dataFile, const QString& password,
                               std::function<void(const QString&)> failed)
{
    m_thread = std::thread([this, dataFile, password, failed = std::move(failed)] {
        QString failure;
        try {
            store::backUpOncePerDay(dataFile, password, QDate::currentDate(), &m_stop);
        } catch (...) {
            failure = store::messageOf(std::current_exception());
        }
        // Set on every path, success or failure, before any message is posted.
        m_finished = true;
        if (failure.isEmpty())
            return;
        // Handed over on the user-interface thread; dropped when this is gone first.
        QMetaObject::invokeMethod(
            this, [failure, failed] { boundary::run([&] { failed(failure); }); }, Qt::QueuedConnection);
    });
}

DailyBackupRun::~DailyBackupRun()
{
    // The stop request comes before join so that a running backup can end early; join keeps `this`
    // alive for the thread's use of m_stop and m_finished.
    m_stop = true;
    m_thread.join();
}
