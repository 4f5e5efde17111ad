#include "support/FakeInputMethod.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>

namespace testsupport {

FakeInputMethod::FakeInputMethod()
{
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusObjectChanged, this, &FakeInputMethod::focusMoved);
}

FakeInputMethod::~FakeInputMethod()
{
    qApp->removeEventFilter(this);
}

// Delivers an event as the platform's input context does: to the object that
// has the focus, which must say that it takes input methods (otherwise the
// input method never composes for it).
bool FakeInputMethod::sendToFocus(QInputMethodEvent& event)
{
    QObject* target = QGuiApplication::focusObject();
    if (!target)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(target, &query);
    if (!query.value(Qt::ImEnabled).toBool()) {
        qWarning() << target << "does not take input methods";
        return false;
    }
    QCoreApplication::sendEvent(target, &event);
    return true;
}

bool FakeInputMethod::compose(const QStringList& stages)
{
    for (const QString& stage : stages) {
        QInputMethodEvent event(stage, {{QInputMethodEvent::Cursor, int(stage.size()), 1}});
        if (!sendToFocus(event))
            return false;
    }
    return true;
}

bool FakeInputMethod::commit(const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    return sendToFocus(event);
}

bool FakeInputMethod::giveUp()
{
    QInputMethodEvent event;
    return sendToFocus(event);
}

// Every input-method event the focus receives, from the test or from the
// program, is where the composition stands.
bool FakeInputMethod::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::InputMethod && watched == QGuiApplication::focusObject()) {
        m_preedit = static_cast<QInputMethodEvent*>(event)->preeditString();
        m_composingFor = m_preedit.isEmpty() ? nullptr : watched;
    }
    return false;
}

void FakeInputMethod::focusMoved()
{
    const QPointer<QObject> previous = m_composingFor;
    const QString text = m_preedit;
    m_composingFor = nullptr;
    m_preedit.clear();
    if (!previous || text.isEmpty())
        return;
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(previous, &event);
}

}  // namespace testsupport
