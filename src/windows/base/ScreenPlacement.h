#pragma once

#include <QList>
#include <QRect>

// Where a window opens whose place and size were saved: a screen may have
// been taken away since, or the values come from another tool.
namespace placement {

// The available area of every screen, in the desktop's coordinates.
QList<QRect> screenAreas();

// The outer rectangle as it should open: as saved when some part of it lies
// on one of `screens` and it is no larger than the screen that holds most of
// it; otherwise made no larger than that screen (or, off every screen, the
// nearest one) and moved onto it, whole. Without screens it stays as saved.
QRect onAScreen(const QRect& outer, const QList<QRect>& screens);

}  // namespace placement
