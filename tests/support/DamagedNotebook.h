#pragma once

#include "support/TestNotebook.h"

#include <QStringList>

// A notebook of entries in group 1 (工作) titled 条目1, 条目2 ..., damaged the
// ways disks, copies and sync tools damage a file, once it has been filled.
// Which titles can still be read is found by looking each entry up on its
// own through the test's own connection, not by the program's reading.
class DamagedNotebook : public TestNotebook {
public:
    enum class Damage {
        None,
        EntryPage,  // 16 bytes changed in a page that holds a few entries
        IndexPage,  // 16 bytes changed in a page of an index; every entry can be read
        CutEnd,     // the last 2,000 bytes cut off
        CutPages,   // the last 50,000 bytes cut off
        FirstPage,  // the first page zeroed
    };

    explicit DamagedNotebook(Damage damage, int entries = 600);

    QStringList readableTitles() const { return m_readable; }
    int entries() const { return m_entries; }
    // The file's bytes right after it was damaged.
    QByteArray damagedBytes() const { return m_bytes; }
    // Every title the notebook was filled with, in order.
    QStringList allTitles() const;

    static QString title(int n);

private:
    bool damagePage(qint64 page, const QByteArray& clean);
    QStringList lookUpEachEntry();

    int m_entries;
    QStringList m_readable;
    QByteArray m_bytes;
};
