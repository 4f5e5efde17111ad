#include "store/views/SortOrder.h"

#include <QCollator>
#include <QStringList>

#include <algorithm>

namespace store {

SortOrder SortOrder::parse(const QString& text)
{
    // A text of another form orders nothing: the stored order, as for none.
    SortOrder order;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2)
        return order;
    if (words.size() == 2) {
        if (words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            order.m_descending = true;
        else if (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
            return order;
    }
    order.m_column = words[0];
    return order;
}

void SortOrder::resolve(const std::vector<ColumnInfo>& columns)
{
    // A column the table lacks orders nothing either.
    m_index = isEmpty() ? -1 : findColumn(columns, m_column);
    if (m_index >= 0)
        m_numeric = columns[std::size_t(m_index)].numeric;
}

void SortOrder::apply(std::vector<int>& rows, const CellColumns& columns) const
{
    if (m_index < 0)
        return;
    const CellColumn& column = columns[std::size_t(m_index)];
    const auto cell = [&](int row) -> const Value& { return column[std::size_t(row)]; };
    if (m_numeric) {
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const qint64 x = cell(a).toInteger(), y = cell(b).toInteger();
            return m_descending ? y < x : x < y;
        });
        return;
    }
    // One collator for the whole sort, and one key per row rather than a
    // comparison of two texts per step.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Keyed {
        QCollatorSortKey key;
        int row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (int row : rows)
        keyed.push_back({collator.sortKey(cell(row).toText()), row});
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        const int c = a.key.compare(b.key);
        return m_descending ? c > 0 : c < 0;
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = keyed[i].row;
}

}  // namespace store
