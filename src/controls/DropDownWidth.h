#pragma once

#include <QRect>

class QComboBox;

// A drop-down list is as wide as its longest item, also when its selector is
// narrower (a narrow window gives the group selectors 47 pixels), but never
// wider than the screen: the open list is widened to the right, and moved
// left where the screen ends; a longer item is cut short in it. Called by a
// selector's showPopup() after the toolkit's own.
void widenOpenListToItems(QComboBox& box);

// Where the open list goes: `placed` as the toolkit put it, `needed` the
// width that shows every item whole, `screen` the available area (empty when
// unknown). Never narrower than placed, never wider than needed or the screen.
QRect openListPlace(const QRect& placed, int needed, const QRect& screen);
