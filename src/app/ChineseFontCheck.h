#pragma once

#include <QFontDatabase>
#include <QList>
#include <QString>

#include <cstdio>

class QWidget;

// Without an installed font that covers Simplified Chinese every text of the
// program shows as boxes. The start says so once, in words that can be read
// without such a font (English, then the Chinese), naming a package to install.
namespace fontcheck {

// The warning for the writing systems the installed fonts cover; empty when
// one of them covers Simplified Chinese.
QString missingChineseFontWarning(const QList<QFontDatabase::WritingSystem>& covered);

// Writes the warning, when there is one, as a line to `err` and shows it in a
// message box that waits for OK. True when it warned.
bool warnWithoutChineseFont(const QList<QFontDatabase::WritingSystem>& covered = QFontDatabase::writingSystems(),
                            std::FILE* err = stderr, QWidget* parent = nullptr);

}  // namespace fontcheck
