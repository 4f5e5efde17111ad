#pragma once

#include "store/DataError.h"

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
// What a caught failure says to the user: the data layer's message, the
// text of any other exception, a word for running out of memory or for a
// throw of something that is no exception.
QString messageOf(const std::exception_ptr& failure);

// Runs `work`; false when an error ended it (the error has been reported).
template <typename Work>
bool run(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const store::DataError& error) {
        report(error.message());
    } catch (const std::exception& error) {
        report(QString::fromLocal8Bit(error.what()));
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
