#pragma once

#include <QString>

#include <functional>

// The application's standard error box: an error of the data layer that ends
// an operation is shown with the application title as caption, the error
// icon and the error's own message; then the event loop goes on. It is where
// the error boundary (controls/ErrorBoundary.h) reports to, once the
// application has installed it with setReporter({}).
namespace errorbox {

// The message as the box shows it: a full stop is added when the last
// character sorts above ".".
QString withFullStop(const QString& message);

// Shows the box (or hands the message to the reporter installed instead).
void show(const QString& message);

// Replaces the box, e.g. by a recorder in tests; an empty function brings the
// box back.
void setReporter(std::function<void(const QString&)> reporter);

}  // namespace errorbox
