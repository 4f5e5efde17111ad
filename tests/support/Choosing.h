#pragma once

#include <QString>

class QComboBox;

namespace testsupport {

// Opens the box's drop-down list and clicks the row that shows `text`, as a
// user chooses (so the choice counts as the user's, not the program's).
void chooseFromList(QComboBox* box, const QString& text);

}  // namespace testsupport
