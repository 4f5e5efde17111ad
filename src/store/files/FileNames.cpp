#include "store/files/FileNames.h"

#include <QDir>

#include <algorithm>

namespace store::filenames {

namespace {

const QString kUntitled = QStringLiteral("无标题");

// Each character no file system takes in a name, and the full-width form that
// stands in its place.
QChar standIn(QChar c)
{
    switch (c.unicode()) {
    case '/': return QChar(0xFF0F);
    case '\\': return QChar(0xFF3C);
    case ':': return QChar(0xFF1A);
    case '*': return QChar(0xFF0A);
    case '?': return QChar(0xFF1F);
    case '"': return QChar(0xFF02);
    case '<': return QChar(0xFF1C);
    case '>': return QChar(0xFF1E);
    case '|': return QChar(0xFF5C);
    default: break;
    }
    if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
        return QLatin1Char('_');
    return c;
}

bool trimmed(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(' ');
}

QString withoutEdgeDotsAndBlanks(const QString& name)
{
    qsizetype from = 0, to = name.size();
    while (from < to && trimmed(name[from]))
        ++from;
    while (to > from && trimmed(name[to - 1]))
        --to;
    return name.mid(from, to - from);
}

// The longest start of `name` of at most `maxBytes` UTF-8 bytes that ends on a
// whole character.
QString cutToBytes(const QString& name, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < name.size()) {
        const char32_t code = name[end].isHighSurrogate() && end + 1 < name.size()
                                  ? QChar::surrogateToUcs4(name[end], name[end + 1])
                                  : name[end].unicode();
        const int units = code > 0xFFFF ? 2 : 1;
        const int size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += units;
    }
    return name.left(end);
}

// Windows gives these names to devices, whatever follows the first dot.
bool reservedOnWindows(const QString& name)
{
    static const QSet<QString> reserved = [] {
        QSet<QString> names{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                            QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
        for (int n = 1; n <= 9; ++n) {
            names.insert(QStringLiteral("COM%1").arg(n));
            names.insert(QStringLiteral("LPT%1").arg(n));
        }
        return names;
    }();
    QString device = name.section(QLatin1Char('.'), 0, 0);
    while (device.endsWith(QLatin1Char(' ')))
        device.chop(1);
    return reserved.contains(device.toUpper());
}

}  // namespace

QString safeStem(const QString& title)
{
    QString name;
    name.reserve(title.size());
    for (const QChar c : title)
        name += standIn(c);
    name = withoutEdgeDotsAndBlanks(name);
    // A cut may end on a dot or a blank again.
    name = withoutEdgeDotsAndBlanks(cutToBytes(name, kMaxStemBytes));
    if (name.isEmpty())
        return kUntitled;
    if (reservedOnWindows(name)) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        name.insert(dot < 0 ? name.size() : dot, QLatin1Char('_'));
    }
    return name;
}

void TakenNames::addFolderContents(const QString& folder)
{
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        add(name);
}

QString TakenNames::take(const QString& stem, const QString& ending)
{
    QString name = stem + ending;
    if (contains(name)) {
        // Names are only ever taken, never given back: the numbers tried
        // before for this name stay taken.
        int& number = m_nextNumber[name.toCaseFolded()];
        number = std::max(number, 2);
        for (;; ++number) {
            name = stem + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')') + ending;
            if (!contains(name))
                break;
        }
        ++number;
    }
    add(name);
    return name;
}

}  // namespace store::filenames
