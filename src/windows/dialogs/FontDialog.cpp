#include "windows/dialogs/FontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// The colours the window system's font dialog offers, by their names there.
struct NamedColor {
    const char* name;
    QRgb rgb;
};
constexpr NamedColor kColors[] = {
    {"黑色", 0x000000}, {"褐红色", 0x800000}, {"绿色", 0x008000}, {"橄榄色", 0x808000},
    {"深蓝色", 0x000080}, {"紫色", 0x800080}, {"深青色", 0x008080}, {"灰色", 0x808080},
    {"银色", 0xC0C0C0}, {"红色", 0xFF0000}, {"酸橙色", 0x00FF00}, {"黄色", 0xFFFF00},
    {"蓝色", 0x0000FF}, {"紫红色", 0xFF00FF}, {"水绿色", 0x00FFFF}, {"白色", 0xFFFFFF},
};

QIcon swatch(const QColor& color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Qt's font dialog has underline and strikeout but no colour: a colour list
// is added to its effects, which also colours the sample text.
QComboBox* addColorChoice(QFontDialog& dialog, const QColor& current)
{
    QGroupBox* effects = nullptr;
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        if (box->findChild<QCheckBox*>() && box->layout())
            effects = box;
    }
    auto* choice = new QComboBox(effects ? static_cast<QWidget*>(effects) : &dialog);
    choice->setObjectName(QString::fromLatin1(FontDialog::kColorChoiceName));
    for (const NamedColor& named : kColors)
        choice->addItem(swatch(QColor(named.rgb)), QString::fromUtf8(named.name), QColor(named.rgb));
    int index = choice->findData(current);
    if (index < 0) {
        choice->addItem(swatch(current), QStringLiteral("自定义"), current);
        index = choice->count() - 1;
    }
    choice->setCurrentIndex(index);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("颜色:")));
    row->addWidget(choice, 1);
    if (effects)
        static_cast<QBoxLayout*>(effects->layout())->addLayout(row);
    else if (auto* box = qobject_cast<QBoxLayout*>(dialog.layout()))
        box->addLayout(row);

    if (auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"))) {
        const auto colourSample = [sample, choice] {
            QPalette palette = sample->palette();
            palette.setColor(QPalette::Text, choice->currentData().value<QColor>());
            sample->setPalette(palette);
        };
        colourSample();
        QObject::connect(choice, &QComboBox::currentIndexChanged, sample, colourSample);
    }
    return choice;
}

// A character height the editor can be given: at least a pixel, and not so
// large that drawing one character takes more memory than the notebook.
int heldPixels(double pixels)
{
    constexpr double kLargest = FontDialog::kLargestPixelSize;
    return int(std::lround(std::clamp(pixels, 1.0, kLargest)));
}

// The sample shows the notebook's own script beside the Latin letters.
void showChineseSample(QFontDialog& dialog)
{
    if (auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit")))
        sample->setText(QStringLiteral("AaBbYyZz 墨笺锦匣 中文示例"));
}

bool coversChinese(const QFont& font)
{
    return QFontDatabase::writingSystems(QFontInfo(font).family()).contains(QFontDatabase::SimplifiedChinese);
}

}  // namespace

FontDialog::FontDialog() : font(QStringLiteral("MS Sans Serif"))
{
    font.setPixelSize(11);
}

void FontDialog::restoreFrom(const store::FontSettings& stored, qreal dotsPerInch)
{
    charset = stored.charset;
    color = QColor(stored.red, stored.green, stored.blue);

    // Negative: the character height; positive: the cell height, which Qt
    // has no separate notion of. 0 leaves the height alone. Any value of the
    // row is held to a height the editor can show.
    if (stored.height != 0)
        font.setPixelSize(heldPixels(std::fabs(double(stored.height))));
    if (!stored.name.isEmpty())
        font.setFamily(stored.name);
    if (stored.size > 0)
        font.setPixelSize(heldPixels(double(stored.size) * dotsPerInch / 72.0));

    if (stored.pitch)
        pitch = *stored.pitch;
    font.setFixedPitch(pitch == Pitch::Fixed);

    if (stored.bold)
        font.setBold(true);
    if (stored.italic)
        font.setItalic(true);
    if (stored.underline)
        font.setUnderline(true);
    if (stored.strikeout)
        font.setStrikeOut(true);
}

int FontDialog::pixelHeight(qreal dotsPerInch) const
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return int(std::lround(font.pointSizeF() * dotsPerInch / 72.0));
}

bool FontDialog::execute(QWidget* owner, qreal dotsPerInch)
{
    // A face known only by a substitute name (宋体 on a desktop without it)
    // is not in the dialog's list: the dialog starts on the face really used.
    QFont start = font;
    const QString shownFamily = QFontInfo(font).family();
    if (!QFontDatabase::hasFamily(font.family()))
        start.setFamily(shownFamily);

    QFontDialog dialog(owner);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(start);
    const QComboBox* colors = addColorChoice(dialog, color);
    showChineseSample(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    const QFont chosen = dialog.selectedFont();
    // Only what the settings row can hold, so that the font the editor shows
    // now is the one it gets back at the next start.
    QFont held(chosen.family() == shownFamily ? font.family() : chosen.family());
    held.setPixelSize(chosen.pixelSize() > 0 ? chosen.pixelSize()
                                             : int(std::lround(chosen.pointSizeF() * dotsPerInch / 72.0)));
    held.setBold(chosen.bold());
    held.setItalic(chosen.italic());
    held.setUnderline(chosen.underline());
    held.setStrikeOut(chosen.strikeOut());
    const bool fixed = QFontInfo(held).fixedPitch();
    held.setFixedPitch(fixed);

    font = held;
    color = colors->currentData().value<QColor>();
    if (fixed)
        pitch = Pitch::Fixed;
    else if (pitch == Pitch::Fixed)
        pitch = Pitch::Variable;
    // Qt has no character set on a font; the number stays what it was unless
    // the face covers Chinese.
    if (coversChinese(font))
        charset = 134;
    return true;
}

store::FontSettings FontDialog::toSettings(qreal dotsPerInch) const
{
    const int pixels = pixelHeight(dotsPerInch);
    store::FontSettings stored;
    stored.charset = charset;
    stored.red = color.red();
    stored.green = color.green();
    stored.blue = color.blue();
    stored.height = -pixels;
    stored.name = font.family();
    stored.size = std::lround(pixels * 72.0 / dotsPerInch);
    stored.pitch = pitch;
    stored.bold = font.bold();
    stored.italic = font.italic();
    stored.underline = font.underline();
    stored.strikeout = font.strikeOut();
    return stored;
}
