/*
 * Binds a line edit to a field: the binding reads the box's text, shows stored values through
 * showValue, and learns of typing, Escape and the loss of focus. The key, input-method and focus
 * handlers also drive the composition tracker, so text still being composed is never reported as
 * typed. Binding calls and emitted signals run inside boundary::run.
 */
#include "controls/DBEdit.h"

#include "controls/ErrorBoundary.h"

#include <QKeyEvent>
#include <QMouseEvent>

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent),
      m_binding([this] { return text(); }, [this](const QString& value) { showValue(value); })
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        // Only edits made outside a composition tell the binding that the user typed.
        if (!m_composition.isComposing())
            boundary::run([this] { m_binding.userEdited(); });
    });
}

void DBEdit::showValue(const QString& value)
{
    // What was being composed belongs to what the box showed until now.
    m_composition.end(InputComposition::Ending::Drop);
    if (value == text())
        return;
    setText(value);
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    m_composition.keyReached(*event);
    bool passOn = false;
    boundary::run([&] {
        emit keyDown(event->key(), event->modifiers());
        // Escape with a pending edit reverts it and keeps the key from the line edit. An error
        // thrown in here also leaves passOn false, so the key is dropped.
        if (event->key() == Qt::Key_Escape && m_binding.isPending()) {
            m_binding.reset();
            selectAll();
            return;
        }
        passOn = true;
    });
    if (passOn)
        QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_composition.giveUp();
    boundary::run([this] { m_binding.updateRecord(); });
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event)
{
    m_composition.process(event, [this](QInputMethodEvent* handled) { QLineEdit::inputMethodEvent(handled); });
}

void DBEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        boundary::run([this] { emit clicked(); });
}

void DBEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    boundary::run([this] { emit doubleClicked(); });
}
