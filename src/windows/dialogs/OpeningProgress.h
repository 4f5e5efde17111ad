#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

// The small window that shows how far the opening of a large notebook has
// come. It appears only once the opening has taken longer than `delay` (a
// small notebook opens before that and never shows it) and goes when this
// object does: the owner keeps it until the login or the notebook window is
// on screen. While the rows are read it repaints, but takes no user input.
class OpeningProgress {
public:
    explicit OpeningProgress(std::chrono::milliseconds delay = std::chrono::milliseconds(400));
    ~OpeningProgress();
    OpeningProgress(const OpeningProgress&) = delete;
    OpeningProgress& operator=(const OpeningProgress&) = delete;

    // The rows read so far of about `rowsExpected`.
    void report(qint64 rowsRead, qint64 rowsExpected);

    // The window while it is shown; null before.
    QWidget* window() const { return m_window.get(); }
    QProgressBar* bar() const { return m_bar; }

private:
    void showWindow();

    std::chrono::milliseconds m_delay;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceRepaint;
    std::unique_ptr<QWidget> m_window;
    QProgressBar* m_bar = nullptr;
};
