#pragma once

#include <QFont>
#include <QString>

// The windows are designed with the fonts of the desktop they come from:
// "宋体" (a Song/Ming serif for Chinese), "MS Sans Serif" and "Tahoma". Each
// name is mapped to an installed font of the same role, so that the designed
// names can be used as they are and Chinese never shows as boxes.
namespace fonts {

void installSubstitutes();

// A font of the family with the given character height in pixels.
QFont font(const QString& family, int pixelHeight);

inline QFont songti(int pixelHeight) { return font(QStringLiteral("宋体"), pixelHeight); }

}  // namespace fonts
