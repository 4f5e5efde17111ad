#pragma once

#include <QWidget>

#include <functional>

// Answers a modal window that is about to open (a message box, a dialog):
// as soon as one is active, `answer` runs with it. The answer waits at most
// `timeoutMs`; a test that expected a window and got none fails on what the
// answer did not record.
namespace testsupport {

void whenModalOpens(std::function<void(QWidget*)> answer, int timeoutMs = 10000);

}  // namespace testsupport
