#pragma once

#include <QString>

#include <functional>

class QInputMethodEvent;
class QLineEdit;

// An input method's composition in a line edit. While the user composes, the
// line edit shows the text being composed and has already dropped the
// selected text that the composition is to replace; none of that is the
// user's change yet. The commit is: a composition that is given up puts the
// text and the selection back as they were before it began.
class LineEditComposition {
public:
    explicit LineEditComposition(QLineEdit& edit) : m_edit(edit) {}

    // Takes the line edit's input-method event; `handle` is the line edit's
    // own handling of it.
    void process(QInputMethodEvent* event, const std::function<void()>& handle);
    // From the first composed text to its commit or its end: the line edit's
    // textEdited in between is not the user's change.
    bool isComposing() const { return m_composing; }
    // The composition ended without the input method saying so: a key
    // reached the line edit or the program set its text.
    void forget() { m_composing = false; }
    // The line edit lost the focus and the input method committed nothing:
    // what was being composed is given up.
    void giveUp();

private:
    void remember();
    void restore();

    QLineEdit& m_edit;
    bool m_composing = false;
    QString m_text;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
    int m_cursor = 0;
};
