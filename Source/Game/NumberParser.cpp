#include "NumberParser.h"

#include <boost/lexical_cast.hpp>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

// Nine decimal digits always fit a 32-bit int, so shorter tokens need no overflow test.
constexpr size_t SafeIntDigits = 9;

// The quick float route (see QuickFloat).
constexpr size_t MaxMantissaDigits = 19;                      // decimal digits that fit in 64 bits
constexpr uint64_t MaxExactDoubleInteger = uint64_t{1} << 53; // largest run of integers a double holds exactly
constexpr int MaxExactPowerOfTen = 22;                        // 10^22 is the last power of ten a double holds exactly
constexpr double ExactPowersOfTen[MaxExactPowerOfTen + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// A double's fraction has 52 bits and a float's 23: the 29 low bits are what rounding to float drops.
constexpr uint64_t FractionBitsFloatDrops = (uint64_t{1} << 29) - 1;
constexpr uint64_t HalfwayBetweenFloats = uint64_t{1} << 28;
// Written exponents stop growing here; any larger one is far outside the float range anyway.
constexpr int ExponentLimit = 100000;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The float nearest to mantissa x 10^exponent, when that is quick to get right.
// Both operands of the one double operation are exact (a mantissa of at most
// 2^53, a power of ten up to 10^22), so it yields the exact value rounded to the
// nearest double. Rounding that once more to float gives the float nearest the
// exact value, unless the double lies exactly halfway between two floats (the
// first rounding may have made the tie) or outside the normal float range.
bool QuickFloat(uint64_t mantissa, int exponent, bool negative, float& value)
{
    if (mantissa > MaxExactDoubleInteger || exponent < -MaxExactPowerOfTen || exponent > MaxExactPowerOfTen) {
        return false;
    }
    if (mantissa == 0) {
        value = negative ? -0.0f : 0.0f;
        return true;
    }
    const double scale = ExactPowersOfTen[exponent < 0 ? -exponent : exponent];
    const double nearest = exponent < 0 ? static_cast<double>(mantissa) / scale : static_cast<double>(mantissa) * scale;
    if (nearest < std::numeric_limits<float>::min() || nearest > std::numeric_limits<float>::max()) {
        return false;
    }
    uint64_t bits = 0;
    std::memcpy(&bits, &nearest, sizeof(bits));
    if ((bits & FractionBitsFloatDrops) == HalfwayBetweenFloats) {
        return false;
    }
    value = static_cast<float>(negative ? -nearest : nearest);
    return true;
}

// Whatever the fast path does not vouch for is left to lexical_cast itself, which
// either gives the value or throws its own error.
float ConvertFloatSlowly(std::string_view token)
{
    return boost::lexical_cast<float>(std::string(token));
}

int ConvertIntSlowly(std::string_view token)
{
    return boost::lexical_cast<int>(std::string(token));
}

} // namespace

// Both lexical_cast (through the stream's strtof) and from_chars round a plain
// decimal correctly to the same float, and most take the quick route before
// either. A value that over- or underflows is refused here: from_chars refuses
// those, while lexical_cast takes an underflow as 0.
bool ScanPlainFloat(const char*& p, const char* end, float& value)
{
    const char* q = p;
    bool negative = false;
    if (q != end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    // from_chars takes a minus sign but no plus sign.
    const char* const number = negative ? p : q;
    uint64_t mantissa = 0; // wraps beyond MaxMantissaDigits, where it is not used
    size_t mantissaDigits = 0;
    int exponent = 0;
    for (; q != end && IsDigit(*q); ++q, ++mantissaDigits) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*q - '0');
    }
    if (q != end && *q == '.') {
        for (++q; q != end && IsDigit(*q); ++q, ++mantissaDigits, --exponent) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(*q - '0');
        }
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (q != end && (*q == 'e' || *q == 'E')) {
        ++q;
        bool negativeExponent = false;
        if (q != end && (*q == '+' || *q == '-')) {
            negativeExponent = *q == '-';
            ++q;
        }
        if (q == end || !IsDigit(*q)) {
            return false;
        }
        int written = 0;
        for (; q != end && IsDigit(*q); ++q) {
            if (written < ExponentLimit) {
                written = written * 10 + (*q - '0');
            }
        }
        exponent += negativeExponent ? -written : written;
    }
    if (mantissaDigits > MaxMantissaDigits || !QuickFloat(mantissa, exponent, negative, value)) {
        const auto [parsedEnd, error] = std::from_chars(number, q, value);
        if (error != std::errc() || parsedEnd != q) {
            return false;
        }
    }
    p = q;
    return true;
}

float ParseObjFloat(std::string_view token)
{
    const char* p = token.data();
    const char* const end = p + token.size();
    float value = 0.0f;
    if (ScanPlainFloat(p, end, value) && p == end) {
        return value;
    }
    return ConvertFloatSlowly(token);
}

bool ScanPlainInt(const char*& p, const char* end, int32_t& value)
{
    const char* q = p;
    int32_t digits = 0;
    for (; q != end && IsDigit(*q); ++q) {
        if (static_cast<size_t>(q - p) == SafeIntDigits) {
            return false;
        }
        digits = digits * 10 + (*q - '0');
    }
    if (q == p) {
        return false;
    }
    value = digits;
    p = q;
    return true;
}

int ParseObjInt(std::string_view token)
{
    const char* p = token.data();
    const char* const end = p + token.size();
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) {
        ++p;
    }
    int32_t value = 0;
    if (ScanPlainInt(p, end, value) && p == end) {
        return negative ? -value : value;
    }
    return ConvertIntSlowly(token);
}
