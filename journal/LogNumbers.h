#pragma once
// Numbers in journal lines: the general format with seven significant digits, and the
// forgiving readers a journal viewer uses on stored fields.

#include <cstdint>
#include <string>
#include <string_view>

namespace journal {

// The shortest form with at most 7 significant digits, trailing zeros and a trailing
// separator dropped: "0", "0.5", "1234567". Below 0.0001, or with more than 7 integer
// digits, the exponent form "5.787037E-5", "1E7" (no plus sign, no leading zeros in the
// exponent). The separator is a point; MyReplaceStr turns it into the user's.
std::string formatLogFloat(double value);

// Replaces every '.' and ',' by a point when the user's decimal separator is a point,
// else by a comma.
void MyReplaceStr(std::string& text);

// The decimal int32 in the text (blanks around it allowed); 0 when it is not one.
std::int32_t SafeStrToInt(std::string_view text);

// The real number in the text, with '.' or ',' as separator; 0 when it is not one.
double SafeStrToFloat(std::string_view text);

}  // namespace journal
