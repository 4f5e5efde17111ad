#include "controls/InputComposition.h"

#include <QInputMethodEvent>

void InputComposition::process(QInputMethodEvent* event, const std::function<void()>& handle)
{
    const bool commits = !event->commitString().isEmpty() || event->replacementLength() != 0;
    const bool composes = !event->preeditString().isEmpty();
    if (commits) {
        m_composing = false;
        handle();
        // Some input methods commit a part and go on composing the rest.
        if (composes)
            begin();
        return;
    }
    if (composes) {
        if (!m_composing)
            begin();
        handle();
        return;
    }
    // The composition is over and nothing was committed.
    handle();
    giveUp();
}

void InputComposition::giveUp()
{
    if (m_composing)
        restore();
    m_composing = false;
}

void InputComposition::begin()
{
    m_composing = true;
    remember();
}
