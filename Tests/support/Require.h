#pragma once
// For helpers that return what they made (a screen, a reply), where ASSERT_*
// cannot stop the test: the value when it holds something; otherwise the
// failure is recorded at the caller's line and the test stops with an
// exception, which GoogleTest reports before it goes on with the next test,
// instead of the helper dereferencing nothing.
//
//   auto vc = std::dynamic_pointer_cast<MCAboutVC>(...);
//   MC_REQUIRE(vc);
//   vc->cachePath = ...;

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace testsupport {

template <class T>
const T& require(const T& value, const char* expression, const char* file, int line) {
    if (!value) {
        ADD_FAILURE_AT(file, line) << "required: " << expression;
        throw std::runtime_error(std::string("required: ") + expression);
    }
    return value;
}

} // namespace testsupport

#define MC_REQUIRE(expression) ::testsupport::require((expression), #expression, __FILE__, __LINE__)
