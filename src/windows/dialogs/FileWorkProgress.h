#pragma once

#include "store/files/FileWork.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>

class QProgressDialog;
class QWidget;

// The progress of an export or an import: a small window over `owner` with a
// bar and "取消", shown only once the work has taken longer than `delay` (a
// small notebook is done before that and never shows it). While it is shown
// the window repaints and answers "取消"; the notebook window waits.
class FileWorkProgress {
public:
    FileWorkProgress(QWidget* owner, const QString& label,
                     std::chrono::milliseconds delay = std::chrono::milliseconds(500));
    ~FileWorkProgress();
    FileWorkProgress(const FileWorkProgress&) = delete;
    FileWorkProgress& operator=(const FileWorkProgress&) = delete;

    // What the work is told to report to; it answers false once "取消" was pressed.
    store::FileWorkProgress report();

private:
    bool update(qint64 done, qint64 total);

    QWidget* m_owner;
    QString m_label;
    std::chrono::milliseconds m_delay;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceRepaint;
    QPointer<QProgressDialog> m_window;
    bool m_cancelled = false;
};
