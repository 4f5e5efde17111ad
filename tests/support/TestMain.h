#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>

// Test classes register themselves by name; the area's binary runs the class
// named on its command line (all of them when none is named), passing the
// remaining arguments to Qt Test.
namespace testsupport {

using Factory = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, Factory>& registry();
// What every test binary's main does once its application object is made.
// `classPassed`, when given, is asked after each class has run whether it
// passed all the same (it says why not on standard error).
int runTestClasses(int argc, char** argv, const std::function<bool(const std::string& name)>& classPassed = {});

// What reached the standard error box: the test binaries of the windows
// record the messages instead of showing the box (a test of the box itself
// brings it back with errorbox::setReporter({})). The binaries of the data
// layer have no error box: these are not linked into them.
QStringList& reportedErrors();
void recordErrors();
// The errors recorded since the last call.
QStringList takeReportedErrors();

// How many errors the application's last net (Application::notify) caught
// since the last call. Each is an error that got past the boundary of its
// handler, so the main of the windows' test binaries fails a test class in
// which the net caught any; a test that throws past a handler on purpose
// takes its own count back with this.
int takeErrorsPastHandlers();

struct Registration {
    Registration(const char* name, Factory factory) { registry()[name] = std::move(factory); }
};

}  // namespace testsupport

#define MJJX_TEST(Class)                                                                     \
    static const testsupport::Registration Class##_registration(#Class, [] {                 \
        return std::unique_ptr<QObject>(new Class);                                          \
    });
