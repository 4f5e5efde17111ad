#include "controls/DBMemo.h"

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent),
      m_binding([this] { return toPlainText(); }, [this](const QString& text) { showValue(text); })
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_binding.userEdited();
    });
}

void DBMemo::showValue(const QString& text)
{
    if (text == toPlainText())
        return;
    m_showing = true;
    setPlainText(text);
    m_showing = false;
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_binding.updateRecord();
}

void DBMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
