// The window's decimal separator from Qt's system locale, read without any application object.
// Each run gets its locale and the separator expected under it from the test registration.

#include "window/decimal_separator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace spirocut {
namespace {

TEST(UserDecimalSeparator, shouldFollowTheLocaleOfTheEnvironment) {
    const char* expected = std::getenv("SPIROCUT_TEST_EXPECTED_SEPARATOR");
    ASSERT_NE(expected, nullptr) << "the test registration names the expected separator";
    ASSERT_EQ(std::string(expected).size(), 1U);
    EXPECT_EQ(UserDecimalSeparator(), expected[0]);
}

} // namespace
} // namespace spirocut
