/*
 * Every 5 ms the timer checks the active modal widget. A visible QMessageBox not yet answered is
 * recorded as a ShownMessage and handed to onShown. It is then closed by clicking its OK button,
 * or by rejecting it when it has none.
 */
#include "support/MessageAnswerer.h"

#include <QAbstractButton>
#include <QApplication>

MessageAnswerer::MessageAnswerer(std::function<void(const ShownMessage&)> onShown)
    : m_onShown(std::move(onShown))
{
    connect(&m_timer, &QTimer::timeout, this, &MessageAnswerer::poll);
    m_timer.start(5);
}

QStringList MessageAnswerer::texts() const
{
    QStringList result;
    for (const ShownMessage& m : m_messages)
        result << m.text;
    return result;
}

void MessageAnswerer::poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // m_lastAnswered stops a box that is still closing from being recorded twice. As a QPointer,
    // it reads as null once the box is deleted.
    if (!box || box == m_lastAnswered || !box->isVisible())
        return;
    m_lastAnswered = box;
    ShownMessage shown;
    shown.caption = box->windowTitle();
    shown.text = box->text();
    shown.icon = box->icon();
    shown.buttons = box->standardButtons();
    shown.buttonCount = int(box->buttons().size());
    shown.modal = box->isModal();
    m_messages << shown;
    if (m_onShown)
        m_onShown(shown);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}
