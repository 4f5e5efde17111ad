#pragma once

#include <QColor>
#include <QFont>

namespace store {
class TableView;
}

// The editor font as the font dialog holds it. Qt's font has no character set
// and tells a variable pitch from the default one no better than "not fixed",
// so both are kept beside it, as the window system numbers them, so that
// they come back from the settings row as they went in.
class FontDialog {
public:
    enum class Pitch { Default, Variable, Fixed };

    FontDialog();  // the designed font: "MS Sans Serif", 11 pixels, default character set

    QFont font;
    int charset = 1;  // 0 ANSI, 1 default, 134 GB2312, ...
    QColor color = Qt::black;
    Pitch pitch = Pitch::Default;

    // Reads the font of the settings row, column by column, over the font
    // held now: an empty face name or an unknown pitch leaves those as they
    // are; the size in points decides the height; styles are only added.
    void restoreFrom(const store::TableView& settings, qreal dotsPerInch);
};
