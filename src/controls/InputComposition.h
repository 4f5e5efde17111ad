#pragma once

#include <functional>

class QInputMethodEvent;

// An input method's composition in a text control. While the user composes,
// the control shows the text being composed and has already dropped the
// selected text that the composition is to replace; none of that is the
// user's change yet. Only a commit is: a composition that is given up puts
// the text and the selection back as they were before it began.
//
// A control hands every input-method event to process(), tells forget() when
// a key reaches it or the program sets its text, and giveUp() when it loses
// the focus. A subclass knows how to remember and restore the text and the
// selection of one kind of control.
class InputComposition {
public:
    virtual ~InputComposition() = default;

    // Takes the control's input-method event; `handle` is the control's own
    // handling of it.
    void process(QInputMethodEvent* event, const std::function<void()>& handle);
    // From the first composed text to its commit or its end: a change of the
    // control's text in between is not the user's change.
    bool isComposing() const { return m_composing; }
    // The composition ended without the input method saying so.
    void forget() { m_composing = false; }
    // The control lost the focus and the input method committed nothing:
    // what was being composed is given up.
    void giveUp();

protected:
    // The text and selection as they are before the composition begins.
    virtual void remember() = 0;
    // Puts them back. Runs while isComposing() is still true: that is no
    // typing either.
    virtual void restore() = 0;

private:
    void begin();

    bool m_composing = false;
};
