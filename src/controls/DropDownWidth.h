#pragma once

class QComboBox;

// A drop-down list is at least as wide as its longest item, also when its
// selector is narrower (a narrow window gives the group selectors 47 pixels):
// the open list is widened to the right, and moved left where the screen
// ends. Called by a selector's showPopup() after the toolkit's own.
void widenOpenListToItems(QComboBox& box);
