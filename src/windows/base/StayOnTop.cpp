#include "windows/base/StayOnTop.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Pop-ups and tool tips stand above their window anyway.
bool ordinaryWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen
           && type != Qt::Desktop;
}

void setHint(QWidget* widget, bool on)
{
    QWindow* window = widget->windowHandle();
    if (window && window->flags().testFlag(Qt::WindowStaysOnTopHint) != on)
        window->setFlag(Qt::WindowStaysOnTopHint, on);
}

}  // namespace

StayOnTop::StayOnTop(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

StayOnTop::~StayOnTop()
{
    qApp->removeEventFilter(this);
}

void StayOnTop::setOn(bool on)
{
    m_on = on;
    // A window that has no platform window yet gets the hint when it is
    // first shown.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (ordinaryWindow(widget))
            setHint(widget, on);
    }
}

bool StayOnTop::eventFilter(QObject* watched, QEvent* event)
{
    // The platform window exists by the time its widget hears Show, and is
    // not on the screen yet.
    if (m_on && event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (ordinaryWindow(widget))
            setHint(widget, true);
    }
    return QObject::eventFilter(watched, event);
}
