#include "windows/base/Fonts.h"

#include <QStringList>

namespace fonts {

void installSubstitutes()
{
    const QStringList chinese = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                                 QStringLiteral("Noto Sans CJK SC")};
    // DejaVu Sans comes first for the Latin design names so Latin text keeps a sans face. The
    // Chinese fonts behind it supply the characters it lacks.
    const QStringList latinThenChinese = QStringList{QStringLiteral("DejaVu Sans")} + chinese;
    QFont::insertSubstitutions(QStringLiteral("宋体"), chinese);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), chinese);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), latinThenChinese);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), latinThenChinese);
}

QFont font(const QString& family, int pixelHeight)
{
    QFont f(family);
    // The size is set in pixels, not points, so text keeps its designed height at any screen
    // resolution.
    f.setPixelSize(pixelHeight);
    return f;
}

}  // namespace fonts
