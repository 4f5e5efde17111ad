#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

// Where an error ends: at the handler that started the operation, never in
// the toolkit's own code. Every entry point through which the toolkit calls
// the program (a handler connected to a signal, an event function or slot of
// a control) runs its work through run(); an error that ends the work is
// reported (the windows show it in the application's error box) and the
// toolkit carries on as after any handler that returned.
namespace boundary {

// Hands a message to the reporter installed: the error box in the program.
void report(const QString& message);
// Replaces the reporter; until one is installed a message goes to the log.
void setReporter(std::function<void(const QString&)> reporter);
// Reports what a caught failure says to the user (store::messageOf), except
// a post the user chose to withhold (store::PostWithheld), which was answered
// already. Should even that fail (no memory left for the box), a line goes
// to the log.
void reportFailure(const std::exception_ptr& failure) noexcept;

// Runs `work`; false when an error ended it (the error has been reported).
// Whatever is thrown ends here: an error of the data layer, running out of
// memory, any other exception, a throw of something that is no exception.
template <typename Work>
bool run(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        reportFailure(std::current_exception());
    }
    return false;
}

// Connects `signal` of `sender` to the handler `member` of `receiver`,
// through run(). The handler takes the first arguments of the signal, or none.
template <typename Sender, typename Signal, typename Receiver, typename... Args>
QMetaObject::Connection connect(const Sender* sender, Signal signal, Receiver* receiver,
                                void (Receiver::*member)(Args...))
{
    return QObject::connect(sender, signal, receiver, [receiver, member](Args... args) {
        run([&] { (receiver->*member)(args...); });
    });
}

}  // namespace boundary
