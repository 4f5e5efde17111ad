/*
 * Fills the dialog's font, character set, colour and pitch from named columns of a settings row;
 * each column read changes only its own part.
 */
#include "windows/FontDialog.h"

#include "store/TableView.h"

#include <cmath>
#include <cstdlib>

FontDialog::FontDialog() : font(QStringLiteral("MS Sans Serif"))
{
    font.setPixelSize(11);
}

void FontDialog::restoreFrom(const store::TableView& settings, qreal dotsPerInch)
{
    // Only the low byte is kept as the character set.
    charset = int(settings.asInteger(QStringLiteral("Charset")) & 0xFF);

    // 0x00BBGGRR, red in the lowest byte.
    const qint64 rgb = settings.asInteger(QStringLiteral("Color"));
    // 0x0000FF gives pure red (255, 0, 0).
    color = QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));

    // Negative: the character height; positive: the cell height, which Qt
    // has no separate notion of. 0 leaves the height alone.
    if (const qint64 height = settings.asInteger(QStringLiteral("Height")); height != 0)
        font.setPixelSize(int(std::llabs(height)));

    if (const QString name = settings.asText(QStringLiteral("Name")); !name.isEmpty())
        font.setFamily(name.left(31));

    // Applied after the height, so a positive point size wins: 9 points at 96 dots per inch gives
    // lround(9 * 96 / 72) = 12 pixels.
    if (const qint64 points = settings.asInteger(QStringLiteral("Size")); points > 0)
        font.setPixelSize(int(std::lround(double(points) * dotsPerInch / 72.0)));

    // Three separate tests; a value matching none leaves `pitch` as it was.
    const QString storedPitch = settings.asText(QStringLiteral("Pitch"));
    if (storedPitch == QLatin1String("fpDefault"))
        pitch = Pitch::Default;
    if (storedPitch == QLatin1String("fpVariable"))
        pitch = Pitch::Variable;
    if (storedPitch == QLatin1String("fpFixed"))
        pitch = Pitch::Fixed;
    font.setFixedPitch(pitch == Pitch::Fixed);

    // Each style is only ever set, never cleared, so a style already on the font stays.
    if (settings.asText(QStringLiteral("fsBold")) == QLatin1String("fsBold"))
        font.setBold(true);
    if (settings.asText(QStringLiteral("fsItalic")) == QLatin1String("fsItalic"))
        font.setItalic(true);
    if (settings.asText(QStringLiteral("fsUnderline")) == QLatin1String("fsUnderline"))
        font.setUnderline(true);
    if (settings.asText(QStringLiteral("fsStrikeout")) == QLatin1String("fsStrikeout"))
        font.setStrikeOut(true);
}
