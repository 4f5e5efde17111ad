/*
 * Turns the store's progress callbacks into a window-modal progress dialog. The dialog is created
 * on the first report after the delay has passed and is deleted with this object. report() hands
 * out a callback bound to this object, so the object must outlive the work that calls it.
 */
#include "windows/dialogs/FileWorkProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>
#include <climits>

namespace {

// Often enough for the bar to move smoothly, seldom enough not to slow the work.
constexpr qint64 kRepaintEveryMs = 30;

}  // namespace

FileWorkProgress::FileWorkProgress(QWidget* owner, const QString& label, std::chrono::milliseconds delay)
    : m_owner(owner), m_label(label), m_delay(delay)
{
    m_sinceStart.start();
}

FileWorkProgress::~FileWorkProgress()
{
    // The QPointer is null if the owner has already destroyed the dialog, and deleting null does
    // nothing.
    delete m_window;
}

store::FileWorkProgress FileWorkProgress::report()
{
    return [this](qint64 done, qint64 total) { return update(done, total); };
}

bool FileWorkProgress::update(qint64 done, qint64 total)
{
    if (!m_window) {
        if (m_sinceStart.elapsed() < m_delay.count())
            return true;
        m_window = new QProgressDialog(m_label, QStringLiteral("取消"), 0, 1, m_owner);
        m_window->setObjectName(QStringLiteral("FileWorkProgress"));
        m_window->setWindowTitle(QStringLiteral("墨笺锦匣"));
        m_window->setWindowModality(Qt::WindowModal);
        m_window->setMinimumDuration(0);
        m_window->setAutoClose(false);
        m_window->setAutoReset(false);
        // The connection belongs to the dialog. Cancelling only sets the flag that the next update
        // returns.
        QObject::connect(m_window, &QProgressDialog::canceled, m_window, [this] { m_cancelled = true; });
        m_window->show();
    } else if (m_sinceRepaint.elapsed() < kRepaintEveryMs) {
        return !m_cancelled;
    }
    // For example, done 7 and total 0 give a maximum of 7 and a value of 7.
    const qint64 maximum = std::clamp<qint64>(std::max(total, done), 1, INT_MAX);
    m_window->setMaximum(int(maximum));
    m_window->setValue(int(std::min(done, maximum)));
    QCoreApplication::processEvents();
    m_sinceRepaint.restart();
    return !m_cancelled;
}
