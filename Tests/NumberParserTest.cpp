/*
 * Runs each token through two conversions, boost::lexical_cast as the reference and the parser
 * under test, and compares the outcomes. Two wrappers turn a thrown bad_lexical_cast into an
 * Outcome, so acceptance and value can be compared as plain data, and two Expect helpers do the
 * comparing. The tests feed those helpers from tables, seeded random generators and values around
 * limits. Expected results are computed at run time, so a token can be added to a table without
 * working out its value.
 */
#include "NumberParser.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// The model files' numbers must convert exactly as boost::lexical_cast converts
// them: the same tokens accepted and rejected, and bit for bit the same value.

namespace {

// After a rejection value keeps its zero from T{}, so two rejected outcomes hold equal values.
template <class T> struct Outcome {
    bool accepted = false;
    T value{};
};

template <class T> Outcome<T> ByLexicalCast(const std::string& token)
{
    try {
        return {true, boost::lexical_cast<T>(token)};
    } catch (const boost::bad_lexical_cast&) {
        return {};
    }
}

// T appears in no parameter and must be named by the caller; Parse is deduced. Any exception other
// than bad_lexical_cast escapes and fails the test.
template <class T, class Parse> Outcome<T> ByParser(const std::string& token, Parse parse)
{
    try {
        return {true, parse(token)};
    } catch (const boost::bad_lexical_cast&) {
        return {};
    }
}

void ExpectSameFloat(const std::string& token)
{
    const Outcome<float> expected = ByLexicalCast<float>(token);
    const Outcome<float> actual = ByParser<float>(token, ParseObjFloat);
    // A fatal failure leaves this helper but not the calling test, whose loop goes on to the next
    // token.
    ASSERT_EQ(actual.accepted, expected.accepted) << "token \"" << token << "\"";
    if (expected.accepted) {
        // Comparing bytes tells -0 from 0, which == calls equal, and lets a NaN match a NaN of the
        // same bits, which == never does.
        EXPECT_EQ(std::memcmp(&actual.value, &expected.value, sizeof(float)), 0)
            << "token \"" << token << "\": " << actual.value << " instead of " << expected.value;
    }
}

void ExpectSameInt(const std::string& token)
{
    const Outcome<int> expected = ByLexicalCast<int>(token);
    const Outcome<int> actual = ByParser<int>(token, ParseObjInt);
    ASSERT_EQ(actual.accepted, expected.accepted) << "token \"" << token << "\"";
    EXPECT_EQ(actual.value, expected.value) << "token \"" << token << "\"";
}

} // namespace

TEST(NumberParserTest, TrickyFloatTokensConvertAsLexicalCastConvertsThem)
{
    const std::string longDigits(400, '7');
    // The table reads better packed.
    // clang-format off
    const char* const tokens[] = {
        "0", "1", "-1", "+1", "-0", "+0", "0.0", "-0.0", "1e5", "1E5", "1e+5", "1e-5", ".5", "-.5", "+.5", "5.",
        "-5.", "5.e3", ".5e-3", "0.000000", "-0.000000", "3.141593", "-0.707107", "00001.000", "1e", "1e+", "1e-",
        "e1", "E1", "-e1", ".", "-.", "+", "-", "", " 1", "1 ", "\t1", "1\r", "1..2", "1.2.3", "--1", "+-1", "-+1",
        "1e5.0", "1e+-5", "0x10", "0x1p3", "1.5f", "1,5", "1_0", "inf", "-inf", "+inf", "INF", "Infinity",
        "infinity", "-INFINITY", "infin", "nan", "-nan", "NaN", "nan(1)", "nan()", "nan(", "nanx", "in", "1e38",
        "3.4028235e38", "3.4028236e38", "3.5e38", "-3.5e38", "1e39", "1e-38", "1.1754942e-38", "1e-40", "1e-45",
        "1.4e-45", "7e-46", "1e-46", "1e-50", "-1e-50", "0e999999999", "0e-999999999", "1e999999999",
        "1e-999999999", "1e2147483648", "1e-2147483649", "0.00000000000000000000000000000000000000000000001",
        "16777217", "16777216.5", "0.1", "0.3", "2.5000000000000000000000000001",
    };
    // clang-format on
    for (const char* token : tokens) {
        ExpectSameFloat(token);
    }
    ExpectSameFloat(longDigits);
    ExpectSameFloat("0." + longDigits);
    // The digits alone exceed even a double's range, but with the exponent the value is about
    // 0.78, so overflow cannot be decided before the exponent is read.
    ExpectSameFloat(longDigits + "e-400");
    ExpectSameFloat("1." + longDigits + "e-45");
    // The explicit length keeps the zero byte in the token; built from the bare literal, the
    // string would end at "1.5".
    ExpectSameFloat(std::string("1.5\0", 4));
}

TEST(NumberParserTest, TrickyIntTokensConvertAsLexicalCastConvertsThem)
{
    // The table reads better packed.
    // clang-format off
    const char* const tokens[] = {
        "0", "1", "-1", "+1", "-0", "+0", "007", "-007", "123456789", "999999999", "1000000000", "2147483647",
        "2147483648", "-2147483648", "-2147483649", "00000000000000000001", "99999999999999999999", "", "+", "-",
        "--1", "+-1", " 1", "1 ", "1.0", "1e2", "0x10", "1a", "a1", "١",
    };
    // clang-format on
    for (const char* token : tokens) {
        ExpectSameInt(token);
    }
}

// Random tokens from the characters a number is made of, and printed forms of
// random floats at every precision, cover the rounding and acceptance corners no
// hand-made table would think of.
TEST(NumberParserTest, RandomTokensConvertAsLexicalCastConvertsThem)
{
    std::mt19937 random(20240611u);
    // Repeating the digits makes 40 of the 46 characters digits, so many tokens look like numbers
    // instead of being rejected at once.
    const std::string alphabet = "0123456789012345678901234567890123456789..eE+-";
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<size_t> length(0, 14);
    constexpr int RandomTokens = 20000;
    for (int i = 0; i < RandomTokens; ++i) {
        std::string token;
        for (size_t n = length(random); n > 0; --n) {
            token += alphabet[pick(random)];
        }
        ExpectSameFloat(token);
        ExpectSameInt(token);
    }

    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_int_distribution<int> precision(1, 40);
    constexpr int RandomFloats = 20000;
    for (int i = 0; i < RandomFloats; ++i) {
        // Drawing all 32 bits also reaches subnormals, infinities and NaNs, which a distribution
        // over float values would hardly give.
        const uint32_t pattern = bits(random);
        float value = 0.0f;
        std::memcpy(&value, &pattern, sizeof(value));
        char printed[128];
        std::snprintf(printed, sizeof(printed), i % 2 ? "%.*g" : "%.*f", precision(random), static_cast<double>(value));
        ExpectSameFloat(printed);
    }
}

// Decimal forms of the points halfway between neighbouring floats, cut at
// several lengths, are where a conversion that rounds twice goes wrong.
TEST(NumberParserTest, TokensNearlyHalfwayBetweenFloatsConvertAsLexicalCastConvertsThem)
{
    std::mt19937 random(99u);
    std::uniform_real_distribution<float> magnitude(-30.0f, 30.0f);
    constexpr int Midpoints = 5000;
    for (int i = 0; i < Midpoints; ++i) {
        const float below = std::pow(10.0f, magnitude(random)) * (i % 2 ? 1.0f : -1.0f);
        // Twice the value lies further from zero for either sign, so the neighbour is the next
        // float of larger magnitude; for a negative value it is the lower one.
        const float above = std::nextafter(below, 2.0f * below);
        // A midpoint needs one bit more than a float's 24, so a double holds it exactly.
        const double halfway = (static_cast<double>(below) + static_cast<double>(above)) / 2.0;
        for (const int digits : {7, 8, 9, 12, 15, 16, 17, 18, 25}) {
            char printed[64];
            std::snprintf(printed, sizeof(printed), "%.*g", digits, halfway);
            ExpectSameFloat(printed);
        }
    }
    // 16777217 lies halfway between 16777216 and 16777218, and 16777219 between 16777218 and
    // 16777220: rounding ties to even goes down for the first and up for the second.
    for (const char* token : {"16777217", "16777219", "33554434", "33554438", "-16777217.0", "1.6777217e7",
                              "0.00000016777217e14", "2147483648.5", "8388608.5", "8388609.5"}) {
        ExpectSameFloat(token);
    }
}

TEST(NumberParserTest, NumbersAroundTheIntLimitsConvertAsLexicalCastConvertsThem)
{
    std::mt19937 random(7u);
    std::uniform_int_distribution<int64_t> near(-5, 5);
    // 64-bit limits let the sum pass the int range, as in 2147483647 + 5. 999999999 is where nine
    // digits become ten, and 0 is where the sign changes.
    for (const int64_t limit : {int64_t{2147483647}, int64_t{-2147483648LL}, int64_t{999999999}, int64_t{0}}) {
        for (int i = 0; i < 50; ++i) {
            ExpectSameInt(std::to_string(limit + near(random)));
        }
    }
}
