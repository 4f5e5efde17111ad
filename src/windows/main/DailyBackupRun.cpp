#include "windows/main/DailyBackupRun.h"

#include "controls/ErrorBoundary.h"
#include "store/files/DailyBackup.h"
#include "store/engine/DataError.h"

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
        // The run is over for the user-interface thread only together with
        // its failure, so that nothing there sees it ended before being told
        // why. Dropped when this is gone first.
        QMetaObject::invokeMethod(
            this,
            [this, failure, failed] {
                m_finished = true;
                if (!failure.isEmpty())
                    boundary::run([&] { failed(failure); });
            },
            Qt::QueuedConnection);
    });
}

DailyBackupRun::~DailyBackupRun()
{
    m_stop = true;
    m_thread.join();
}
