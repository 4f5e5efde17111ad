#pragma once

#include <functional>
#include <optional>

class QInputMethodEvent;
class QKeyEvent;
class QWidget;

// An input method's composition in a text control. While the user composes,
// the control shows the text being composed and has already dropped the
// selected text that the composition is to replace; none of that is the
// user's change yet. Only a commit is: a composition that is given up puts
// the text and the selection back as they were before it began.
//
// A composition belongs to its control and to what the control shows. The
// input method composes for the one control that has the focus, so at most
// one composition is open in the program, and it ends before anything else
// can happen to it:
//  - a mouse press anywhere but in its control (a button, another row, a
//    selector) ends it as leaving a text box does: the input method hands
//    over the text as it stands, into the control, before the click changes
//    a row or the focus;
//  - the program showing another value in the control, the control being
//    hidden and its window closing drop it: what the input method hands over
//    then goes nowhere, and the control keeps the text it had before the
//    composition began.
// Either way the input method is told, so that its candidate window closes.
//
// A control hands every input-method event to process() and every key that
// reaches it to keyReached(), tells end(Drop) before the program shows
// another value in it, and giveUp() when it loses the focus. A subclass knows how to remember and
// restore the text and the selection of one kind of control.
class InputComposition {
public:
    enum class Ending {
        Commit,  // what the input method hands over is typed into the control
        Drop,    // it goes nowhere
    };

    explicit InputComposition(QWidget& control) : m_control(control) {}
    virtual ~InputComposition();
    InputComposition(const InputComposition&) = delete;
    InputComposition& operator=(const InputComposition&) = delete;

    // Takes the control's input-method event; `handle` is the control's own
    // handling of an input-method event.
    void process(QInputMethodEvent* event, const std::function<void(QInputMethodEvent*)>& handle);
    // From the first composed text to its commit or its end: a change of the
    // control's text in between is not the user's change.
    bool isComposing() const { return m_composing; }
    // A key reached the control, past the input method.
    void keyReached(const QKeyEvent& key);
    // The control lost the focus and the input method committed nothing:
    // what was being composed is given up.
    void giveUp();
    // Ends the composition now, if one is open, and tells the input method.
    void end(Ending ending);

    // The composition open in the program, if there is one.
    static InputComposition* open();
    QWidget& control() const { return m_control; }

protected:
    // The text and selection as they are before the composition begins.
    virtual void remember() = 0;
    // Puts them back. Runs while isComposing() is still true: that is no
    // typing either.
    virtual void restore() = 0;

private:
    void begin();
    // The composition ended without the input method saying so.
    void forget();
    void over();
    QWidget* inputMethodTarget() const;

    QWidget& m_control;
    bool m_composing = false;
    std::optional<Ending> m_ending;  // while end() runs
};
