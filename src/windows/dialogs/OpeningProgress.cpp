#include "windows/dialogs/OpeningProgress.h"

#include "windows/base/ProgramIcon.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

// Often enough for the bar to move smoothly, seldom enough not to slow the read.
constexpr qint64 kRepaintEveryMs = 30;

}  // namespace

OpeningProgress::OpeningProgress(std::chrono::milliseconds delay) : m_delay(delay)
{
    m_sinceStart.start();
}

OpeningProgress::~OpeningProgress() = default;

void OpeningProgress::report(qint64 rowsRead, qint64 rowsExpected)
{
    if (!m_window) {
        if (m_sinceStart.elapsed() < m_delay.count())
            return;
        showWindow();
    } else if (m_sinceRepaint.elapsed() < kRepaintEveryMs) {
        return;
    }
    // The expected count is the largest row id; the rows read may pass it.
    const qint64 maximum = std::clamp<qint64>(std::max(rowsExpected, rowsRead), 1, INT_MAX);
    m_bar->setMaximum(int(maximum));
    m_bar->setValue(int(std::min(rowsRead, maximum)));
    // Paint, but leave keys and clicks waiting: nothing else may run on the
    // notebook while it is half read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceRepaint.restart();
}

void OpeningProgress::showWindow()
{
    m_window = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_window->setObjectName(QStringLiteral("OpeningProgress"));
    m_window->setWindowTitle(QStringLiteral("墨笺锦匣"));
    m_window->setWindowIcon(programIcon());
    auto* layout = new QVBoxLayout(m_window.get());
    layout->addWidget(new QLabel(QStringLiteral("正在打开笔记本…"), m_window.get()));
    m_bar = new QProgressBar(m_window.get());
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    m_window->setFixedWidth(320);
    m_window->show();
    m_sinceRepaint.start();
}
