#pragma once
// The number formats of reports: every value of a report row goes through FormatReportNumber,
// so all reports, lists and printouts show one and the same text for a value.

#include <cstdint>
#include <string>

namespace measurement {

// Text of at most 14 characters for a 15-byte row field. `digits` is the run's rounding
// setting (4..8); the uncertainty is formatted with 2. The decimal separator is the user's.
std::string FormatReportNumber(std::int32_t digits, double value);

// The shortest general text of a double, up to 15 significant digits, no trailing zeros,
// with the user's decimal separator ("0" for zero, "1E-6" style below 0.00001).
std::string formatGeneralNumber(double value);

}  // namespace measurement
