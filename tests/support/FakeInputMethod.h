#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QInputMethodEvent;

namespace testsupport {

// A Chinese input method, played by the test where none runs (offscreen), as
// the program meets one: it composes for the object that has the focus and
// shows every stage of the pinyin there as preedit text; picking a candidate
// commits it. Like fcitx5, it hands the text it is composing over to the
// object that had the focus whenever the focus moves.
//
// Its composition ends when its object receives an input-method event that
// ends one (a commit, or an event without preedit text): that is how the
// program ends a composition where no input method runs to be told.
class FakeInputMethod : public QObject {
    Q_OBJECT
public:
    FakeInputMethod();
    ~FakeInputMethod() override;

    // The user types pinyin, shown stage by stage. False (with a warning)
    // when the focus does not take input methods.
    bool compose(const QStringList& stages);
    // The user picks a candidate: commits it to the focus.
    bool commit(const QString& text);
    // The user gives the composition up (Escape in the input method).
    bool giveUp();

    bool isComposing() const { return !m_preedit.isEmpty() && m_composingFor; }
    // The object it composes for; null when it composes for none.
    QObject* composingFor() const { return isComposing() ? m_composingFor.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool sendToFocus(QInputMethodEvent& event);
    void focusMoved();

    QPointer<QObject> m_composingFor;
    QString m_preedit;
};

}  // namespace testsupport
