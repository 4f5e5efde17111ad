#pragma once

#include <QString>

#include <optional>

namespace store {

class TableView;

// The editor font as the settings row keeps it, in the window system's terms.
struct FontSettings {
    enum class Pitch { Default, Variable, Fixed };

    int charset = 0;  // 0 ANSI, 1 default, 134 GB2312, ...; 0 to 255
    int red = 0;
    int green = 0;
    int blue = 0;
    // Pixels; negative: the character height, positive: the cell height.
    qint64 height = 0;
    QString name;
    qint64 size = 0;  // points
    // Read: none when the row holds none of the three pitch texts.
    std::optional<Pitch> pitch;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    bool operator==(const FontSettings&) const = default;
};

// The font columns of the current row of the settings view. Only the low 8
// bits of Charset count; Color holds red in its lowest byte, then green, then
// blue; a Name longer than 31 characters is cut; Pitch counts only as one of
// "fpDefault", "fpVariable" and "fpFixed"; a style is on only when its column
// holds exactly the column's own name ("fsBold" in fsBold). An empty or null
// column reads as 0, the empty text or off.
FontSettings readFontSettings(const TableView& settings);

// Writes the font into the row the settings view is editing, column by column
// in this order: Charset, Color, Height, Name, Size, Pitch, fsBold, fsItalic,
// fsUnderline, fsStrikeout. A style off is written as the empty text; no
// pitch is written as "fpDefault".
void writeFontSettings(TableView& settings, const FontSettings& font);

}  // namespace store
