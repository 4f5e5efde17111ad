#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// The day's backup of the notebook (store/DailyBackup.h), made on a thread of
// its own so that the window is on the screen and usable meanwhile. What went
// wrong is handed, once, to `failed` on the user-interface thread; nothing
// is said when the copy was made or was there already. Destroying it stops
// a copy still running (nothing half made is left) and waits for the thread.
class DailyBackupRun : public QObject {
    Q_OBJECT
public:
    DailyBackupRun(const QString& dataFile, const QString& password, std::function<void(const QString&)> failed);
    ~DailyBackupRun() override;

    // On the user-interface thread: false once the outcome has arrived there.
    bool isRunning() const { return !m_finished; }

private:
    std::atomic<bool> m_stop{false};
    bool m_finished = false;  // the user-interface thread's
    std::thread m_thread;
};
