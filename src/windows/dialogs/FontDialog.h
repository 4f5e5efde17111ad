#pragma once

#include "store/notebook/FontSettings.h"

#include <QColor>
#include <QFont>

class QWidget;

// The editor font as the font dialog holds it. Qt's font has no character set
// and tells a variable pitch from the default one no better than "not fixed",
// so both are kept beside it, as the window system numbers them, so that
// they come back from the settings row as they went in.
class FontDialog {
public:
    using Pitch = store::FontSettings::Pitch;

    FontDialog();  // the designed font: "MS Sans Serif", 11 pixels, default character set

    QFont font;
    int charset = 1;  // 0 ANSI, 1 default, 134 GB2312, ...
    QColor color = Qt::black;
    Pitch pitch = Pitch::Default;

    // Takes the font of the settings row over the font held now: an empty
    // face name or an unknown pitch leaves those as they are; the size in
    // points decides the height; styles are only added.
    void restoreFrom(const store::FontSettings& stored, qreal dotsPerInch);

    // Shows the standard font dialog, with underline, strikeout and colour,
    // over `owner`, starting from the font held. OK: the chosen font and
    // colour are held from then on, and true is returned. Cancel changes
    // nothing.
    bool execute(QWidget* owner, qreal dotsPerInch);

    // The font held, as the settings row keeps it.
    store::FontSettings toSettings(qreal dotsPerInch) const;

    // The character height in pixels, also for a font sized in points.
    int pixelHeight(qreal dotsPerInch) const;

    // The largest character height, in pixels, taken from the settings row.
    static constexpr int kLargestPixelSize = 1000;

    // Object name of the colour choice added to the standard dialog.
    static constexpr const char* kColorChoiceName = "FontDialog_color";
};
