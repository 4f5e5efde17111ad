#include "controls/FieldBinding.h"

#include "controls/OnFailure.h"
#include "store/views/ColumnInfo.h"
#include "store/views/TableView.h"

#include <QScopedValueRollback>

FieldBinding::FieldBinding(std::function<QString()> text, std::function<void(const QString&)> show)
    : m_text(std::move(text)), m_show(std::move(show))
{
}

void FieldBinding::setField(const QString& field)
{
    m_field = field;
    m_pending = false;
    refresh();
}

bool FieldBinding::isBound() const
{
    return view() && view()->isOpen() && !m_field.isEmpty();
}

QString FieldBinding::fieldText() const
{
    return isBound() ? view()->asText(m_field) : QString();
}

void FieldBinding::refresh()
{
    if (m_pending)
        return;
    const OnFailure unavailable([this] {
        if (m_unavailable)
            m_unavailable();
    });
    m_show(fieldText());
}

void FieldBinding::userEdited()
{
    if (m_pending || !isBound())
        return;
    // Pending before the edit starts: the view's state change must not show
    // the stored value over what the user has just put into the control.
    m_pending = true;
    const OnFailure undo([this] { m_pending = false; });
    view()->edit();
    // The view refused a new row (typing into an empty list where no row may
    // start): there is no row for the text, so it is dropped, silently.
    if (!view()->isEditing())
        reset();
}

void FieldBinding::reset()
{
    m_pending = false;
    refresh();
}

void FieldBinding::updateRecord()
{
    if (!m_pending || !isBound() || m_writing)
        return;
    {
        const QScopedValueRollback writing(m_writing, true);
        view()->setValue(m_field, m_text());
    }
    m_pending = false;
}

void FieldBinding::viewChanged(store::ViewEvent event, const QString& column)
{
    using store::ViewEvent;
    if (event == ViewEvent::Record && !column.isEmpty() && !store::sameColumn(column, m_field))
        return;  // another column of the row
    // Whatever was typed belongs to the row being edited; once the view is
    // no longer editing it (posted, dropped, moved, closed), it is gone.
    if (!view() || !view()->isEditing())
        m_pending = false;
    if (event == ViewEvent::Record && m_writing)
        return;
    refresh();
}
