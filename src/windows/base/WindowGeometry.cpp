/*
 * Restores a saved outer rectangle onto a window and keeps track of the normal-state rectangle to
 * save later. An event filter on the window drives it. restore and Show apply the pending
 * rectangle, and Move and Resize apply it again while the frame margins keep changing. m_frameWait
 * ends this by dropping the pending rectangle. A settle timer records the normal rectangle once
 * the window has been still for its interval.
 */
#include "windows/base/WindowGeometry.h"

#include "windows/base/ScreenPlacement.h"

#include <QEvent>
#include <QWidget>

namespace {

QSize sizeOf(const QMargins& margins)
{
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

}  // namespace

WindowGeometry::WindowGeometry(QWidget& window, QSize smallestOuter)
    : QObject(&window), m_window(window), m_smallestOuter(smallestOuter)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    // The rectangle is recorded only after kSettleMs without a change, so in-between steps of a
    // move, resize or maximise are never taken as the normal rectangle.
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (isNormal())
            m_normalOuter = m_window.frameGeometry();
    });
    m_frameWait.setSingleShot(true);
    m_frameWait.setInterval(kFrameWaitMs);
    // From here on the frame counts as final, and later moves belong to the user.
    connect(&m_frameWait, &QTimer::timeout, this, [this] { m_toRestore.reset(); });
    m_window.installEventFilter(this);
}

void WindowGeometry::restore(const QRect& outer)
{
    m_toRestore = outer;
    apply();
    // For a hidden window, the wait starts when Show arrives instead.
    if (m_window.isVisible())
        m_frameWait.start();
}

QRect WindowGeometry::toSave() const
{
    if (isNormal())
        return m_window.frameGeometry();
    // A maximised or minimised window gives its last normal rectangle so it reopens at that size;
    // with none recorded, it gives its current frame.
    return m_normalOuter.isValid() ? m_normalOuter : m_window.frameGeometry();
}

QMargins WindowGeometry::frame() const
{
    const QRect outer = m_window.frameGeometry();
    const QRect inner = m_window.geometry();
    // A frame from 0,0 to 809,629 around a client from 8,31 to 801,621 gives margins of 8, 31, 8
    // and 8.
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool WindowGeometry::isNormal() const
{
    return !(m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

void WindowGeometry::apply()
{
    const QMargins margins = frame();
    m_frameApplied = margins;
    // The client's minimum is the smallest outer size less the frame.
    m_window.setMinimumSize(m_smallestOuter - sizeOf(margins));
    // A window saved where no screen is now (a screen taken away, a value
    // from another tool), or larger than its screen, opens on one, whole.
    const QRect saved(m_toRestore->topLeft(), m_toRestore->size().expandedTo(m_smallestOuter));
    const QRect outer = placement::onAScreen(saved, placement::screenAreas());
    // The place is that of the frame; the size the toolkit sets is the inside.
    m_window.move(outer.topLeft());
    m_window.resize(outer.size() - sizeOf(margins));
    m_normalOuter = outer;
}

void WindowGeometry::frameMayHaveChanged()
{
    // The rectangle is applied again only while a restore is pending and the margins differ from
    // those last used. apply records the margins it used, so the Move and Resize events it causes
    // do not start it again.
    if (m_toRestore && isNormal() && frame() != m_frameApplied)
        apply();
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (m_toRestore) {
            apply();
            m_frameWait.start();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        frameMayHaveChanged();
        if (isNormal())
            m_settle.start();
        break;
    case QEvent::WindowStateChange:
        if (isNormal())
            m_settle.start();
        else
            m_settle.stop();
        break;
    default:
        break;
    }
    return false;
}
