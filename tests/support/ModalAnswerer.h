#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <source_location>

namespace testsupport {

// A message box as the user saw it.
struct ShownMessage {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int buttonCount = 0;
    bool modal = false;
};

// Answers the modal windows, message boxes and dialogs, that open while it
// lives, as a user would, so that no test waits on a window nobody answers:
//  - a window the test expects gets the test's answer, in the order expected;
//  - any other message box is recorded and answered with OK (or the button
//    given to answerMessagesWith());
//  - any other modal window fails the test and is closed.
// Every message box is recorded, also one answered by an expected answer.
// An expected window that has not opened within the time limit fails the
// test, naming the line that expected it (at waitUntilAnswered(), or when the
// answerer ends); an answered window still open after the time limit fails
// the test and is closed.
// One answerer at a time: while a second one lives, it answers instead.
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(QWidget* window)>;
    static constexpr int kDefaultLimitMs = 10000;

    // `onMessage` runs for every message box while it is still open, to look
    // at the state of things at that moment.
    explicit ModalAnswerer(std::function<void(const ShownMessage&)> onMessage = {},
                           int limitMs = kDefaultLimitMs,
                           std::source_location made = std::source_location::current());
    ~ModalAnswerer() override;
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // The next modal window that opens gets `answer`, which should close it.
    void expect(Answer answer, std::source_location where = std::source_location::current());
    // The same for a window of class `Window`; another one fails the test.
    template <class Window>
    void expect(std::function<void(Window&)> answer, std::source_location where = std::source_location::current())
    {
        expect(Answer([this, answer = std::move(answer), where](QWidget* window) {
                   if (auto* expected = qobject_cast<Window*>(window))
                       answer(*expected);
                   else
                       reject(window, QStringLiteral("expected a %1 to open, but this opened: %2")
                                          .arg(QLatin1String(Window::staticMetaObject.className()), describe(window)),
                              where);
               }),
               where);
    }

    // Message boxes not expected are answered with `button` from now on
    // (Escape when the box has no such button).
    void answerMessagesWith(QMessageBox::StandardButton button) { m_button = button; }

    // Runs the events until every expected window has opened and been
    // answered; false, with the test failed, when one has not opened within
    // the time limit.
    bool waitUntilAnswered();

    const QList<ShownMessage>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

    // A window as a failure message names it: class, name, caption, text.
    static QString describe(QWidget* window);

private:
    struct Expected {
        Answer answer;
        std::source_location where;
    };
    struct Answered {
        QPointer<QWidget> window;
        bool running = true;
        QElapsedTimer since;  // since its answer returned
    };

    bool isActive() const;
    void poll();
    void answer(QWidget* window);
    void answerMessage(QMessageBox* box);
    void closeOverdueWindows();
    void failPending();
    void reject(QWidget* window, const QString& why, const std::source_location& where);

    std::function<void(const ShownMessage&)> m_onMessage;
    int m_limitMs;
    QMessageBox::StandardButton m_button = QMessageBox::Ok;
    std::deque<Expected> m_expected;
    std::deque<Answered> m_answered;
    QList<ShownMessage> m_messages;
    std::source_location m_made;
};

}  // namespace testsupport
