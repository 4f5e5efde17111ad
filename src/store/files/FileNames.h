#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Names of the plain files an export writes: safe on every common file system
// (Linux, Windows, macOS, a FAT stick), and never one already taken.
namespace store::filenames {

// The longest part of a name before its number and ending, in UTF-8 bytes.
// With " (n)" and ".txt" the name stays well below the 255 bytes every file
// system allows.
constexpr int kMaxStemBytes = 200;

// The name a title is saved under (without its ending): the characters no
// file system takes (/ \ : * ? " < > |) become their full-width forms, which
// read the same; control characters become "_"; leading and trailing dots and
// blanks go; a name Windows reserves for a device (CON, NUL, COM1 ...; also
// before a dot, as in "con.log") gets a "_"; the rest is cut to kMaxStemBytes
// on a character boundary. An empty result is "无标题".
QString safeStem(const QString& title);

// The names taken in one folder, compared as the file systems that ignore
// letter case compare them.
class TakenNames {
public:
    // Adds the names the folder holds now.
    void addFolderContents(const QString& folder);
    void add(const QString& name) { m_folded.insert(name.toCaseFolded()); }
    bool contains(const QString& name) const { return m_folded.contains(name.toCaseFolded()); }

    // `stem` + `ending` when that is free, otherwise the first free of
    // `stem (2)` + `ending`, `stem (3)` + `ending` ... ; the name is taken.
    QString take(const QString& stem, const QString& ending);

private:
    QSet<QString> m_folded;
    // For each numbered name, the number below which every one is taken: a
    // thousand entries of one title cost a thousand looks, not half a million.
    QHash<QString, int> m_nextNumber;
};

}  // namespace store::filenames
