/*
 * Turns report values into printed text and into conditions, reads an expression text back into a
 * typed value, and substitutes bracketed names in a text. The functions share no state.
 * formatValue and isTrue switch on the value's kind, and an Empty value gives an empty text or
 * false. evaluateLiteral tries a quoted literal, then True/False, then a '.' number, in that
 * order. expandExpressions depends only on the resolver the caller passes.
 */
#include "printing/engine/Value.h"

#include "base/NumberText.h"

#include <cctype>

namespace printing::engine {

namespace {

// The sizes are compared first. After that, letter case is folded one byte at a time with
// std::tolower, so a multi-byte UTF-8 letter matches only its identical bytes.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool isNameChar(char c) {
    // Every byte from 0x80 up passes, so UTF-8 encoded non-ASCII letters count as name characters,
    // byte by byte.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string formatValue(const Value& value, char decimalSeparator) {
    switch (value.kind) {
        case Value::Kind::Text: return value.text;
        case Value::Kind::Number:
            // Delphi's general float format: 15 significant digits, plain digits unless the
            // power of ten is below -4 or the integer part has more than 15 digits; "1E-7", "1,5E20".
            return base::formatGeneral(value.number, 15, decimalSeparator);
        case Value::Kind::Boolean: return value.boolean ? "True" : "False";
        case Value::Kind::Empty: break;
    }
    return {};
}

bool isTrue(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Boolean: return value.boolean;
        case Value::Kind::Number: return value.number != 0;
        case Value::Kind::Text: return equalsNoCase(value.text, "True");
        case Value::Kind::Empty: break;
    }
    return false;
}

Value evaluateLiteral(std::string_view expression) {
    // Only spaces are trimmed; tabs and line breaks stay part of the expression.
    std::string_view e = expression;
    while (!e.empty() && e.front() == ' ')
        e.remove_prefix(1);
    while (!e.empty() && e.back() == ' ')
        e.remove_suffix(1);
    if (e.size() >= 2 && e.front() == '\'' && e.back() == '\'') {
        std::string text;
        bool literal = true;
        // The loop walks the bytes between the outer quotes, and a doubled apostrophe gives one.
        // With 'O''Neil' the pair at O'' appends a single apostrophe and skips the second. The i +
        // 2 check keeps the closing quote from pairing: in 'a'' the third apostrophe is lone, so
        // the text is not one literal.
        for (std::size_t i = 1; i + 1 < e.size(); ++i) {
            if (e[i] != '\'') {
                text += e[i];
            } else if (i + 2 < e.size() && e[i + 1] == '\'') {
                text += '\'';
                ++i;
            } else {
                literal = false;  // a lone apostrophe inside: not one literal
                break;
            }
        }
        if (literal) return Value::Text(std::move(text));
    }
    if (equalsNoCase(e, "True")) return Value::Boolean(true);
    if (equalsNoCase(e, "False")) return Value::Boolean(false);
    // The separator is always '.', whatever the locale.
    if (const std::optional<double> d = base::readNumber(e, '.')) return Value::Number(*d);
    // The untrimmed original is returned, so surrounding spaces are kept in the text.
    return Value::Text(std::string(expression));
}

bool expandExpressions(std::string_view text, const NameResolver& resolve, std::string& out, std::string& error) {
    // On failure, out keeps the text expanded up to the failing bracket.
    out.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('[', pos);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find(']', open + 1);
        // With no closing bracket the loop stops, and the rest of the text is appended unchanged
        // after the loop.
        if (close == std::string_view::npos) break;
        out.append(text.substr(pos, open - pos));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        bool isName = !name.empty();
        // Nested brackets fail this check. In [[x]], the first '[' pairs with the first ']', so
        // the name is "[x", and '[' is not a name character.
        for (const char c : name)
            isName = isName && isNameChar(c);
        if (!isName) {
            error = "not a variable name in brackets: [" + std::string(name) + "]";
            return false;
        }
        const std::optional<std::string> value = resolve(name);
        if (!value) {
            error = "unknown variable " + std::string(name);
            return false;
        }
        out += *value;
        // Scanning resumes in the source text, not in out, so brackets inside a resolved value are
        // never expanded. For example, "a[x]b" with x giving "1" yields "a1b".
        pos = close + 1;
    }
    out.append(text.substr(pos));
    return true;
}

}  // namespace printing::engine
