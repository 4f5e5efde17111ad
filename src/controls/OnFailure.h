#pragma once

#include <exception>
#include <utility>

// Runs an action when its scope is left by an exception, and only then: the
// undo of what an operation began before it failed.
//     m_pending = true;
//     const OnFailure undo([this] { m_pending = false; });
//     view()->edit();
template <typename Action>
class OnFailure {
public:
    explicit OnFailure(Action action) : m_action(std::move(action)), m_exceptions(std::uncaught_exceptions()) {}
    ~OnFailure()
    {
        if (std::uncaught_exceptions() > m_exceptions)
            m_action();
    }
    OnFailure(const OnFailure&) = delete;
    OnFailure& operator=(const OnFailure&) = delete;

private:
    Action m_action;
    int m_exceptions;
};
