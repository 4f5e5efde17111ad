/*
 * Builds the warning from the writing systems the fonts cover and, when there is one, writes it as
 * a single line to a stream before showing it in a modal box.
 */
#include "app/ChineseFontCheck.h"

#include <QMessageBox>

namespace fontcheck {

QString missingChineseFontWarning(const QList<QFontDatabase::WritingSystem>& covered)
{
    // Only Simplified Chinese counts: an empty list, or fonts for Traditional Chinese or Japanese
    // alone, still get the warning.
    if (covered.contains(QFontDatabase::SimplifiedChinese))
        return {};
    return QStringLiteral(
        "No font for Chinese is installed: the texts of mjjx (墨笺锦匣) will show as boxes. "
        "Install one, for example the Debian package fonts-noto-cjk or fonts-wqy-microhei "
        "(sudo apt install fonts-noto-cjk), and start the program again.\n"
        "系统中没有中文字体，墨笺锦匣的文字会显示为方框。请安装中文字体，例如 Debian 软件包 "
        "fonts-noto-cjk 或 fonts-wqy-microhei，然后重新启动程序。");
}

bool warnWithoutChineseFont(const QList<QFontDatabase::WritingSystem>& covered, std::FILE* err, QWidget* parent)
{
    const QString warning = missingChineseFontWarning(covered);
    if (warning.isEmpty())
        return false;
    // Newlines become spaces, so the stream gets exactly one UTF-8 line after "mjjx: ".
    const QByteArray line = (QStringLiteral("mjjx: ") + QString(warning).replace(QLatin1Char('\n'), QLatin1Char(' '))
                             + QLatin1Char('\n'))
                                .toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), err);
    // Flushed before the box blocks, so a log has the line even while the box waits.
    std::fflush(err);
    // The caption too must be readable without the font.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("mjjx: no Chinese font"), warning, QMessageBox::Ok, parent);
    box.exec();
    return true;
}

}  // namespace fontcheck
