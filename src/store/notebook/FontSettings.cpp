/*
 * Converts between the settings row's font columns and a FontSettings value: it reads through the
 * view's asInteger and asText and writes with setValue on the row being edited. Color packs three
 * bytes into one integer, pitch maps through a three-entry text table that both directions search,
 * and each style is stored as its own column name or the empty text. A write followed by a read
 * gives back the written values for names of up to 31 units, except that an empty pitch comes back
 * as Default.
 */
#include "store/notebook/FontSettings.h"

#include "store/notebook/Schema.h"
#include "store/views/TableView.h"

#include <array>

namespace store {

namespace {

namespace column = schema::settings;

// The longest face name the window system keeps.
constexpr int kLongestName = 31;

// Pairs each pitch with the text its column holds; reading and writing both search this table, so
// a new pitch needs an entry here and a larger array size.
struct PitchText {
    FontSettings::Pitch pitch;
    QLatin1String text;
};
constexpr std::array<PitchText, 3> kPitchTexts{{
    {FontSettings::Pitch::Default, QLatin1String("fpDefault")},
    {FontSettings::Pitch::Variable, QLatin1String("fpVariable")},
    {FontSettings::Pitch::Fixed, QLatin1String("fpFixed")},
}};

bool styleOn(const TableView& settings, const QString& styleColumn)
{
    // Only an exact match counts, so texts such as "1" or "True" read as off; writeFontSettings
    // writes the column's own name so that it matches here.
    return settings.asText(styleColumn) == styleColumn;
}

}  // namespace

FontSettings readFontSettings(const TableView& settings)
{
    FontSettings font;
    // A stored 390 reads as 390 & 0xFF = 134.
    font.charset = int(settings.asInteger(column::kCharset) & 0xFF);
    const qint64 color = settings.asInteger(column::kColor);
    // Example: a Color of 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    font.red = int(color & 0xFF);
    font.green = int((color >> 8) & 0xFF);
    font.blue = int((color >> 16) & 0xFF);
    font.height = settings.asInteger(column::kFontHeight);
    font.name = settings.asText(column::kFontName);
    // When unit 31 (index 30) is a high surrogate, the name is cut to 30 units, so the whole pair
    // is dropped rather than half of it.
    if (font.name.size() > kLongestName) {
        // Never half of a character that takes two UTF-16 units.
        font.name.truncate(font.name.at(kLongestName - 1).isHighSurrogate() ? kLongestName - 1 : kLongestName);
    }
    font.size = settings.asInteger(column::kFontSize);
    const QString pitch = settings.asText(column::kPitch);
    // The texts are compared case-sensitively; with no match the pitch stays none.
    for (const PitchText& known : kPitchTexts) {
        if (pitch == known.text)
            font.pitch = known.pitch;
    }
    font.bold = styleOn(settings, column::kBold);
    font.italic = styleOn(settings, column::kItalic);
    font.underline = styleOn(settings, column::kUnderline);
    font.strikeout = styleOn(settings, column::kStrikeout);
    return font;
}

void writeFontSettings(TableView& settings, const FontSettings& font)
{
    settings.setValue(column::kCharset, font.charset);
    // Each channel is masked to its byte before the shift, so a red of 300 is stored as 44 and
    // cannot spill into green.
    settings.setValue(column::kColor, qint64(font.red & 0xFF) | qint64(font.green & 0xFF) << 8
                                          | qint64(font.blue & 0xFF) << 16);
    settings.setValue(column::kFontHeight, font.height);
    settings.setValue(column::kFontName, font.name);
    settings.setValue(column::kFontSize, font.size);
    // An empty pitch is written as Default, so it reads back as Default rather than as none.
    const FontSettings::Pitch pitch = font.pitch.value_or(FontSettings::Pitch::Default);
    for (const PitchText& known : kPitchTexts) {
        if (pitch == known.pitch)
            settings.setValue(column::kPitch, QString(known.text));
    }
    const auto style = [&settings](const QString& styleColumn, bool on) {
        settings.setValue(styleColumn, on ? styleColumn : QString());
    };
    style(column::kBold, font.bold);
    style(column::kItalic, font.italic);
    style(column::kUnderline, font.underline);
    style(column::kStrikeout, font.strikeout);
}

}  // namespace store
