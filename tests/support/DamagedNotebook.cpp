/*
 * Fills a fresh notebook with numbered entries in one group, then overwrites its file with the
 * kind of damage the constructor is given. Before damaging anything it reads the clean bytes, so
 * each attempt starts from the same file. For page damage it tries pages one at a time through
 * damagePage, which writes one altered page and then probes the result with lookUpEachEntry and an
 * indexed count. The titles that still read are kept in m_readable and the final file bytes in
 * m_bytes.
 */
#include "support/DamagedNotebook.h"

#include "store/engine/DataError.h"
#include "store/engine/Value.h"

#include <QFile>

#include <stdexcept>

namespace {

constexpr qint64 kPageSize = 4096;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate makes a shorter array, as in the cut cases, replace the whole file; a failed open
    // or a short write throws.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the damaged notebook");
}

}  // namespace

QString DamagedNotebook::title(int n)
{
    return QStringLiteral("条目%1").arg(n);
}

QStringList DamagedNotebook::allTitles() const
{
    QStringList titles;
    for (int n = 1; n <= m_entries; ++n)
        titles << title(n);
    return titles;
}

DamagedNotebook::DamagedNotebook(Damage damage, int entries) : m_entries(entries)
{
    setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("工作")}});
    // One transaction with synchronous off keeps hundreds of inserts from each syncing the file.
    exec(QStringLiteral("PRAGMA synchronous = OFF"));
    exec(QStringLiteral("BEGIN"));
    // About thirty entries to a page.
    for (int n = 1; n <= entries; ++n)
        addEntry(1, title(n), QStringLiteral("第%1条的内容 notebook ").arg(n).repeated(6));
    exec(QStringLiteral("COMMIT"));
    exec(QStringLiteral("UPDATE 初始化 SET 分组 = 1"));
    closeReader();
    const QByteArray clean = fileBytes(dataFile());
    // Integer division drops a partial last page: a 409,700-byte file counts 100 pages.
    const qint64 pages = clean.size() / kPageSize;

    switch (damage) {
    case Damage::None: break;
    case Damage::CutEnd: writeFile(dataFile(), clean.left(clean.size() - 2000)); break;
    // With 4096-byte pages, 50,000 bytes is about twelve pages.
    case Damage::CutPages: writeFile(dataFile(), clean.left(clean.size() - 50000)); break;
    case Damage::FirstPage: {
        QByteArray bytes = clean;
        bytes.replace(0, kPageSize, QByteArray(kPageSize, '\0'));
        writeFile(dataFile(), bytes);
        break;
    }
    case Damage::EntryPage:
    case Damage::IndexPage: {
        // The page is found by trying: from the middle of the file on, the
        // first whose damage shows as wanted.
        bool found = false;
        // For 100 pages it tries pages 50 to 99 and stops at the first that qualifies. damagePage
        // sets m_readable before the size test reads it. EntryPage needs some entries lost;
        // IndexPage needs all entries readable.
        for (qint64 page = pages / 2; page < pages && !found; ++page)
            found = damagePage(page, clean) && (damage == Damage::EntryPage ? m_readable.size() < entries
                                                                              : m_readable.size() == entries);
        if (!found)
            throw std::runtime_error("no page of the notebook could be damaged as asked");
        break;
    }
    }
    // With the first page zeroed nothing is looked up, so readableTitles stays empty.
    if (damage != Damage::FirstPage)
        m_readable = lookUpEachEntry();
    closeReader();
    m_bytes = fileBytes(dataFile());
}

// Damages one page; true when the notebook can then be opened and the page
// harms what it should: some entries of few, or (for an index) the count.
bool DamagedNotebook::damagePage(qint64 page, const QByteArray& clean)
{
    closeReader();
    QByteArray bytes = clean;
    // The 16 bytes are overwritten at offset 100 into the page.
    bytes.replace(page * kPageSize + 100, 16, QByteArray(16, 'X'));
    writeFile(dataFile(), bytes);
    try {
        m_readable = lookUpEachEntry();
        // For 600 entries, 560 readable accepts the page and 500 rejects it.
        if (m_readable.size() < m_entries)
            return m_readable.size() >= m_entries - 60;
        // Reaching past this count means the index read fine, so this page is no use.
        scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 INDEXED BY 墨笺锦匣_分组 WHERE 分组 = 1"));
        return false;
    } catch (const store::DamagedFile&) {
        return true;  // every entry reads, the index does not
    } catch (const store::DataError&) {
        // Any other DataError rejects this page.
        return false;
    }
}

QStringList DamagedNotebook::lookUpEachEntry()
{
    QStringList readable;
    // Each rowid is read on its own without the index, so one damaged row hides no others. A row
    // that is missing or unreadable is simply left out.
    for (int n = 1; n <= m_entries; ++n) {
        try {
            const store::Value found =
                scalar(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 NOT INDEXED WHERE rowid = ?1"), {qint64(n)});
            if (!found.isNull())
                readable << found.toText();
        } catch (const store::DamagedFile&) {
        }
    }
    return readable;
}
