#pragma once
// The numbers of model files, converted exactly as boost::lexical_cast<float> and
// <int> convert a whole token: the same tokens accepted, bit for bit the same
// value, and lexical_cast's own bad_lexical_cast for the rest. The common plain
// decimal forms are read directly from the text, many times faster than a
// conversion through a string stream; anything unusual is handed to lexical_cast
// itself, so the rules never drift apart.

#include <cstdint>
#include <string_view>

float ParseObjFloat(std::string_view token);
int ParseObjInt(std::string_view token);

// Reads a plain decimal number, [+-]digits[.digits][(e|E)[+-]digits] with at
// least one mantissa digit, from the start of [p, end). On success p points just
// past it; the caller must still check that the token ends there. False, with p
// unchanged, for anything else and for values outside the float range: the caller
// then hands the whole token to ParseObjFloat.
bool ScanPlainFloat(const char*& p, const char* end, float& value);

// Reads one to nine decimal digits, no sign, from the start of [p, end): a value
// that always fits an int. On success p points just past them; false, with p
// unchanged, when there is no digit or a tenth one follows.
bool ScanPlainInt(const char*& p, const char* end, int32_t& value);
