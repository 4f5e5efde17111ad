#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Types the text key by key into whichever widget has the focus (starting
// with `target`, which is given the focus), as a keyboard with an input
// method would: every character arrives as a key event carrying it.
// (QTest::keyClicks only carries Latin-1 characters.)
void typeText(QWidget* target, const QString& text);

}  // namespace testsupport
