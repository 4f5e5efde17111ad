#include "controls/InputComposition.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>

namespace {

InputComposition* openComposition = nullptr;

// Watches the whole program while a composition is open, for what ends it
// before it happens: a mouse press elsewhere, its control or window going.
class CompositionGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        InputComposition* open = openComposition;
        if (!open || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        QWidget& control = open->control();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press in the control is the control's own (it places the
            // cursor, or the input method takes a click on its text).
            if (widget != &control && !control.isAncestorOf(widget))
                open->end(InputComposition::Ending::Commit);
            break;
        case QEvent::Close:
        case QEvent::Hide:
            if (widget->isAncestorOf(&control))
                open->end(InputComposition::Ending::Drop);
            break;
        default:
            break;
        }
        return false;
    }
};

void watchProgram(bool watching)
{
    static QPointer<CompositionGuard> guard;
    if (!qApp)
        return;
    if (!guard)
        guard = new CompositionGuard(qApp);
    if (watching)
        qApp->installEventFilter(guard);
    else
        qApp->removeEventFilter(guard);
}

}  // namespace

InputComposition::~InputComposition()
{
    if (openComposition == this) {
        openComposition = nullptr;
        watchProgram(false);
    }
}

InputComposition* InputComposition::open()
{
    return openComposition;
}

void InputComposition::process(QInputMethodEvent* event, const std::function<void(QInputMethodEvent*)>& handle)
{
    if (m_ending == Ending::Drop) {
        // Whatever the input method hands over now goes nowhere; its text
        // being composed leaves the control.
        QInputMethodEvent nothing;
        handle(&nothing);
        giveUp();
        return;
    }
    const bool commits = !event->commitString().isEmpty() || event->replacementLength() != 0;
    const bool composes = !event->preeditString().isEmpty();
    if (commits) {
        over();
        handle(event);
        // Some input methods commit a part and go on composing the rest.
        if (composes)
            begin();
        return;
    }
    if (composes) {
        if (!m_composing)
            begin();
        handle(event);
        return;
    }
    // The composition is over and nothing was committed.
    handle(event);
    giveUp();
}

void InputComposition::keyReached(const QKeyEvent& key)
{
    // An input method takes every key that types while it composes: one
    // that reaches the control means that it composes no more. Any other key
    // (a modifier, a shortcut it lets through) says nothing about it.
    const QString text = key.text();
    if (!text.isEmpty() && text.front().isPrint())
        forget();
}

void InputComposition::forget()
{
    over();
}

void InputComposition::giveUp()
{
    if (m_composing)
        restore();
    over();
}

void InputComposition::end(Ending ending)
{
    if (!m_composing || m_ending)
        return;
    const QScopedValueRollback<std::optional<Ending>> ending_(m_ending, ending);
    QWidget* target = inputMethodTarget();
    if (target) {
        // Input methods end a composition on one of the two, and send what
        // they held to the focus: ibus and newer fcitx5 on commit(), fcitx5
        // 5.0 on reset(). Both close the candidate window.
        QInputMethod* inputMethod = QGuiApplication::inputMethod();
        inputMethod->commit();
        if (m_composing)
            inputMethod->reset();
    }
    if (m_composing) {
        // Nothing came: the composition ends here, as the input method ends
        // one that is given up.
        QInputMethodEvent nothing;
        QCoreApplication::sendEvent(target ? target : &m_control, &nothing);
    }
    if (m_composing)
        giveUp();
}

// Where the input method sends its events for the control, when it composes
// for it: the control with the focus, or an item view that passes its events
// on to the cell editor while the editor's first composition lasts.
QWidget* InputComposition::inputMethodTarget() const
{
    auto* focus = qobject_cast<QWidget*>(QGuiApplication::focusObject());
    if (!focus)
        return nullptr;
    if (focus == &m_control)
        return focus;
    return focus->testAttribute(Qt::WA_InputMethodEnabled) && focus->isAncestorOf(&m_control) ? focus : nullptr;
}

void InputComposition::begin()
{
    m_composing = true;
    remember();
    if (openComposition != this) {
        if (openComposition)
            openComposition->forget();
        openComposition = this;
        watchProgram(true);
    }
}

void InputComposition::over()
{
    m_composing = false;
    if (openComposition == this) {
        openComposition = nullptr;
        watchProgram(false);
    }
}
