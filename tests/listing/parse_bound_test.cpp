#include "listing/parse_bound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "listing/errors.h"

namespace listing {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct GoodCase {
  std::string text;
  std::int32_t value;
};

class ParseBoundAccepts : public testing::TestWithParam<GoodCase> {};

TEST_P(ParseBoundAccepts, Value) {
  EXPECT_EQ(ParseBound(GetParam().text), GetParam().value) << "text: '" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseBoundAccepts,
    testing::Values(
        // Decimal, with and without a sign.
        GoodCase{"0", 0}, GoodCase{"7", 7}, GoodCase{"42", 42}, GoodCase{"-2", -2},
        GoodCase{"+5", 5}, GoodCase{"-0", 0}, GoodCase{"+0", 0},
        // Leading zeros are free and never overflow.
        GoodCase{"007", 7}, GoodCase{"0000000000000000000001", 1}, GoodCase{"0002147483647", kMax},
        GoodCase{"-0002147483648", kMin}, GoodCase{"+0002147483647", kMax}, GoodCase{"00", 0},
        GoodCase{"-000", 0},
        // Both ends of the 32-bit range.
        GoodCase{"2147483647", kMax}, GoodCase{"-2147483648", kMin},
        GoodCase{"2147483646", kMax - 1}, GoodCase{"-2147483647", kMin + 1},
        // Leading spaces, any number of them.
        GoodCase{" 7", 7}, GoodCase{"     -12", -12}, GoodCase{"  $A", 10}, GoodCase{"  0x1f", 31},
        // Hexadecimal after each prefix, either case of digits.
        GoodCase{"$A", 10}, GoodCase{"$a", 10}, GoodCase{"x1F", 31}, GoodCase{"X20", 32},
        GoodCase{"0xc", 12}, GoodCase{"0XC", 12}, GoodCase{"$0", 0}, GoodCase{"0x0", 0},
        GoodCase{"$DeadBeef", static_cast<std::int32_t>(0xDEADBEEFu)},
        // Two's complement, eight significant digits at most, leading zeros free.
        GoodCase{"$7FFFFFFF", kMax}, GoodCase{"$80000000", kMin}, GoodCase{"$FFFFFFFF", -1},
        GoodCase{"$000000001", 1}, GoodCase{"0x00000000FFFFFFFF", -1}, GoodCase{"x000000000", 0}));

class ParseBoundRejects : public testing::TestWithParam<std::string> {};

// What parsing a rejected text does: it throws an EConvertError whose
// message quotes the whole text, and whose what() is that message as a C
// string (up to a NUL the text may hold).
auto RejectedWithMessageFor(const std::string& text) {
  const std::string message = "'" + text + "' is not a valid integer value";
  return testing::Throws<EConvertError>(testing::AllOf(
      testing::Property(&Exception::Message, message),
      testing::Property(&std::exception::what, testing::StrEq(std::string(message.c_str())))));
}

TEST_P(ParseBoundRejects, WithTheWholeTextInTheMessage) {
  const std::string& text = GetParam();
  EXPECT_THAT([&] { return ParseBound(text); }, RejectedWithMessageFor(text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseBoundRejects,
    testing::Values(
        // Nothing, or nothing but blanks.
        "", " ", "   ",
        // Only the space is skipped.
        "\t7",
        "\xC2\xA0"
        "7",
        "\n7", "\r7",
        // Nothing may follow the digits.
        "7 ", "7\t", "12a", "1F", "7\n",
        // A sign or prefix with no digit after it.
        "-", "+", "$", "x", "X", "0x", "0X", "- ", "$ ",
        // A space, a second sign or a prefix after a sign.
        "- 5", "+ 5", "+-5", "-+5", "--5", "-$10", "-0x10", "+0x5", "-x5", "+$5",
        // A prefix that is not at the very start of the number.
        "00x1", "1x1", "0$1", "$$1", "0xx1", "$x1",
        // Not whole numbers, or grouped.
        "1.0", "1e3", "1 000", "1,000", "1_000", ".5",
        // Overflow by one, and far beyond.
        "2147483648", "-2147483649", "+2147483648", "99999999999", "-99999999999", "4294967296",
        "18446744073709551616", "100000000000000000000000", "$100000000", "0x100000000",
        "$123456789", "x000100000000",
        // Non-ASCII digits and letters.
        "\xD9\xA3", "\xEF\xBC\x91", "\xD0\xB0\xD0\xB1\xD0\xB2", "7\xC2\xA0", "\xFF",
        // An embedded NUL ends nothing.
        std::string("7\0", 2),
        std::string("\0"
                    "7",
                    2)));

TEST(ParseBoundMessage, QuotesTheTextAsData) {
  // Anything that looks like a format directive stands unchanged.
  for (const std::string text : {"50%", "%s", "%d%n", "{}", "'", " 7 "}) {
    EXPECT_THAT([&] { return ParseBound(text); }, RejectedWithMessageFor(text));
  }
}

TEST(ParseBoundMessage, ErrorsAreListingExceptions) {
  EXPECT_THROW(ParseBound("abc"), Exception);
  EXPECT_THAT([] { return ParseBound(""); },
              testing::Throws<Exception>(testing::AllOf(
                  testing::Property(&Exception::Message, "'' is not a valid integer value"),
                  testing::Property(&Exception::ClassName, testing::StrEq("EConvertError")))));
}

}  // namespace
}  // namespace listing
