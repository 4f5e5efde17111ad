/*
 * Collects the screens' available areas and fits a saved outer rectangle onto them. onAScreen
 * picks the screen that overlaps the rectangle most; if none does, it takes the nearest one by
 * squared gap distance.
 */
#include "windows/base/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace placement {

namespace {

// The squared distance between two rectangles that do not meet.
qint64 distance(const QRect& a, const QRect& b)
{
    // The gap on an axis is zero where the ranges overlap. For a at x 0..99 and b at 150..249, dx
    // is 150 − 99 = 51.
    const qint64 dx = std::max<qint64>({0, qint64(b.left()) - a.right(), qint64(a.left()) - b.right()});
    const qint64 dy = std::max<qint64>({0, qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()});
    return dx * dx + dy * dy;
}

}  // namespace

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

QRect onAScreen(const QRect& outer, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return outer;
    // The screen that holds most of it, or else the nearest one.
    const QRect* home = nullptr;
    // Starting at zero leaves home null for a rectangle that touches no screen. When overlaps are
    // equal, the first screen in the list wins.
    qint64 most = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(outer);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > most) {
            most = area;
            home = &screen;
        }
    }
    // A rectangle that fits within its home screen's size is kept exactly, even if part of it lies
    // off that screen.
    if (home && outer.width() <= home->width() && outer.height() <= home->height())
        return outer;
    const QRect nearest = home ? *home
                               : *std::min_element(screens.begin(), screens.end(), [&](const QRect& a, const QRect& b) {
                                     return distance(outer, a) < distance(outer, b);
                                 });
    // The size is first cut to the screen's, then the corner is clamped. A 300-wide rectangle at x
    // 1900 on a screen spanning 0..1919 moves to 1920 − 300 = 1620.
    QRect placed(outer.topLeft(), outer.size().boundedTo(nearest.size()));
    placed.moveLeft(std::clamp(placed.left(), nearest.left(), nearest.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), nearest.top(), nearest.bottom() - placed.height() + 1));
    return placed;
}

}  // namespace placement
