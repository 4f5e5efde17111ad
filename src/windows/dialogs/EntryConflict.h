#pragma once

#include "store/views/PostConflict.h"

#include <QString>

class QWidget;

// The question a post of an entry asks when another program stored a change
// of the entry after this window read it: what the other program stored is
// shown, and the user chooses 覆盖, 放弃我的修改 or 继续编辑. Escape and
// the close box keep editing, which stores nothing.
store::ConflictAnswer askAboutEntryConflict(QWidget* owner, const QString& theirTitle, const QString& theirText);

// The buttons' texts, by answer.
QString conflictButtonText(store::ConflictAnswer answer);
