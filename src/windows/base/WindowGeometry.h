#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <optional>

class QWidget;

// A window's place and size as the settings keep them: the outer frame,
// title bar and border included, of the window as it is when neither
// maximised nor full screen, so that what was saved is what comes back.
//
// The toolkit sizes a window's inside; the frame a window manager adds is
// known only once the window is on the screen (under X11, when the manager
// has taken the window in). A place given before that is applied again, with
// the frame, as soon as the frame is known, and its size taken off the
// inside; without a window manager the frame stays empty and the outer size
// is the inside's.
//
// While the window is maximised, its normal place is kept: the one it had
// before. A window manager reports the maximised size before it says that
// the window is maximised, so a place is taken as normal only once it has
// stood for a moment.
class WindowGeometry : public QObject {
    Q_OBJECT
public:
    WindowGeometry(QWidget& window, QSize smallestOuter);

    // Places the window at `outer`, no smaller than the smallest size, on a
    // screen (ScreenPlacement), now and again once its frame is known.
    void restore(const QRect& outer);
    // The outer frame to save.
    QRect toSave() const;

    // How long a place must stand to be taken as the normal one, and how long
    // after showing a frame may still come.
    static constexpr int kSettleMs = 300;
    static constexpr int kFrameWaitMs = 3000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins frame() const;
    bool isNormal() const;
    void apply();
    void frameMayHaveChanged();

    QWidget& m_window;
    QSize m_smallestOuter;
    std::optional<QRect> m_toRestore;  // until the frame can no longer change unseen
    QMargins m_frameApplied;
    QRect m_normalOuter;
    QTimer m_settle;      // takes the place as normal once it has stood
    QTimer m_frameWait;   // ends the wait for a frame
};
