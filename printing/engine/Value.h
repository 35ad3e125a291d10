#pragma once
// Values of report expressions: texts, numbers and Booleans, and how they print.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace printing::engine {

struct Value {
    enum class Kind : std::uint8_t { Empty, Text, Number, Boolean };
    Kind kind = Kind::Empty;
    std::string text;
    double number = 0;
    bool boolean = false;

    static Value Text(std::string s) { return {Kind::Text, std::move(s), 0, false}; }
    static Value Number(double d) { return {Kind::Number, {}, d, false}; }
    static Value Boolean(bool b) { return {Kind::Boolean, {}, 0, b}; }
    friend bool operator==(const Value&, const Value&) = default;
};

// The text a value prints as: numbers in the general format with the given decimal
// separator (at most 15 significant digits), Booleans as "True" or "False".
std::string formatValue(const Value& value, char decimalSeparator);

// Whether a value holds as a condition: a true Boolean, a number other than 0, the text
// "True" (in any letter case).
bool isTrue(const Value& value);

// The value of an expression text as variables hold it: a quoted literal ('O''Neil' is
// O'Neil), a number (with '.'), True or False. Anything else is kept as its own text.
Value evaluateLiteral(std::string_view expression);

// Replaces every [name] in a text by the value `resolve` gives for the name. Fails on a
// name it gives nothing for, and on brackets around anything but a name; `error` then
// says which. A '[' without its ']' stands as it is. Resolved values are not looked into
// again, so a value's own brackets print as they are.
using NameResolver = std::function<std::optional<std::string>(std::string_view name)>;
bool expandExpressions(std::string_view text, const NameResolver& resolve, std::string& out, std::string& error);

}  // namespace printing::engine
