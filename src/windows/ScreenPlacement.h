#pragma once

#include <QList>
#include <QRect>

// Where a window opens whose place and size were saved: a screen may have
// been taken away since, or the values come from another tool.
namespace placement {

// The available area of every screen, in the desktop's coordinates.
QList<QRect> screenAreas();

// The outer rectangle as it should open: as saved when some part of it lies
// on one of `screens`; otherwise moved onto the nearest one, whole, and made
// no larger than that screen. Without screens it stays as saved.
QRect onAScreen(const QRect& outer, const QList<QRect>& screens);

}  // namespace placement
