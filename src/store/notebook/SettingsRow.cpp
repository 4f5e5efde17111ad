/*
 * Reads and writes the notebook's settings fields on one TableView row held by reference. Reads
 * clamp the stored 64-bit integers to ranges an int and a window can take. Every store method runs
 * its field setters through one template helper that brackets them with edit() and post().
 */
#include "store/notebook/SettingsRow.h"

#include "store/notebook/Schema.h"
#include "store/views/TableView.h"

#include <algorithm>
#include <limits>

namespace store {

namespace column = schema::settings;

namespace {

// The largest a window can be, in pixels (the toolkit's QWIDGETSIZE_MAX).
constexpr qint64 kLargestWindow = (1 << 24) - 1;

}  // namespace

SettingsRow::SettingsRow(TableView& row) : m_row(row)
{
    // Set before any store, so each post() this object makes follows the last-writer rule.
    m_row.setConflictRule(ConflictRule::LastWriterWins);
}

QRect SettingsRow::windowFrame() const
{
    // Clamps before narrowing to int, so a value out of range saturates instead of wrapping. A
    // stored width of 2^40 becomes kLargestWindow and a negative width becomes 0, while left and
    // top may go as far negative as positive.
    const auto held = [this](const QString& name, qint64 lowest) {
        return int(std::clamp(m_row.asInteger(name), lowest, kLargestWindow));
    };
    return QRect(held(column::kLeft, -kLargestWindow), held(column::kTop, -kLargestWindow),
                 held(column::kWidth, 0), held(column::kHeight, 0));
}

bool SettingsRow::wordWrap() const
{
    return m_row.asBool(column::kWordWrap);
}

bool SettingsRow::stayOnTop() const
{
    return m_row.asBool(column::kStayOnTop);
}

FontSettings SettingsRow::font() const
{
    return readFontSettings(m_row);
}

QString SettingsRow::sort() const
{
    return m_row.asText(column::kSort);
}

int SettingsRow::rowOffset() const
{
    // Saturates at int's limits rather than wrapping on the cast.
    return int(std::clamp<qint64>(m_row.asInteger(column::kRowOffset), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

template <typename SetFields>
void SettingsRow::store(SetFields&& setFields)
{
    // The setters run between edit() and post(), so each store method commits its fields with a
    // single post.
    m_row.edit();
    setFields();
    m_row.post();
}

void SettingsRow::storeWindowState(const QRect& frame, const QString& sort, int rowNumber)
{
    store([&] {
        m_row.setValue(column::kSort, sort);
        // Stored as an offset. Row number 1 gives 0, and the -1 for no current row gives -2, which
        // rowOffset() reads back as it is.
        m_row.setValue(column::kRowOffset, rowNumber - 1);
        m_row.setValue(column::kLeft, frame.x());
        m_row.setValue(column::kTop, frame.y());
        m_row.setValue(column::kWidth, frame.width());
        m_row.setValue(column::kHeight, frame.height());
    });
}

void SettingsRow::storeWordWrap(bool on)
{
    store([&] { m_row.setValue(column::kWordWrap, on); });
}

void SettingsRow::storeStayOnTop(bool on)
{
    store([&] { m_row.setValue(column::kStayOnTop, on); });
}

void SettingsRow::storeFont(const FontSettings& font)
{
    store([&] { writeFontSettings(m_row, font); });
}

}  // namespace store
