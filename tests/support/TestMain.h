#pragma once

#include <QObject>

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

struct Registration {
    Registration(const char* name, Factory factory) { registry()[name] = std::move(factory); }
};

}  // namespace testsupport

#define MJJX_TEST(Class)                                                                     \
    static const testsupport::Registration Class##_registration(#Class, [] {                 \
        return std::unique_ptr<QObject>(new Class);                                          \
    });
