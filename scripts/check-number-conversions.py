#!/usr/bin/python3
"""Fails on number conversions through the C library's locale in the programs' sources: Qt sets
the process's C locale from the environment when it starts, and these conversions then write
and read a decimal comma in ru_RU. Numbers go through base/NumberText.h instead.

Caught: printf- and scanf-family calls with a floating conversion (%e %f %g %a, any case) or the
locale's grouping flag ('), or with a format that is not a literal; strtod, strtof, strtold,
atof, std::stod, std::stof, std::stold; std::to_string of a floating value; streams of floating
values (<< or >> of one, setprecision, fixed, scientific, hexfloat, defaultfloat, showpoint).
A floating value is one the file itself shows as floating: a literal, a cast, or a name the
file declares double or float.

Each finding is printed as path:line and the check fails. A conversion where the user's locale
is meant is listed in scripts/number-conversions.allow (how: see that file); an entry that no
longer matches fails the check too.

    scripts/check-number-conversions.py [root]      the tree at root (default: this repository)
    scripts/check-number-conversions.py --self-test  shows that each kind is caught
"""
import os
import re
import sys
import tempfile

FOLDERS = ["base", "platform", "exchange", "journal", "measurement", "printing", "journalviewer", "qtsupport",
           "tools"]
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
ALLOW_FILE = "scripts/number-conversions.allow"

PRINTF = re.compile(r"\b(?:std::)?((?:v?(?:s|f|sn|d|as)?printf)|(?:v?(?:s|f)?scanf))\s*\(")
CONVERSION = re.compile(r"%([-+ #0']*)(\*|\d+\$?)?(?:\.(\*|\d+))?(hh|h|ll|l|L|j|z|t|q)?([a-zA-Z%])")
FLOAT_CONVERSIONS = set("eEfFgGaA")
C_PARSERS = re.compile(r"\b(?:std::)?(strtod|strtof|strtold|atof|stod|stof|stold)\s*\(")
TO_STRING = re.compile(r"\b(?:std::)?to_string\s*\(")
STREAM_FORMAT = re.compile(r"\bstd::(setprecision|fixed|scientific|hexfloat|defaultfloat|showpoint)\b")
STREAM_OPERATOR = re.compile(r"(<<|>>)\s*")
FLOAT_DECLARATION = re.compile(r"\b(?:long\s+)?(?:double|float)\s*[&*]?\s+(\w+)\s*(?=[=;,)\[{(]|$)", re.M)
FLOAT_LITERAL = re.compile(r"(?<![\w.])(?:\d+\.\d*|\.\d+|\d+(?=[eE][-+]?\d))(?:[eE][-+]?\d+)?[fFlL]?(?![\w.])")
FLOAT_WORD = re.compile(r"\b(?:double|float)\b")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")


def split_views(text):
    """The text without comments, and the same with the insides of string and character
    literals blanked; both keep every offset and line break of the original."""
    code, blank = [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            code.append(" " * (j - i))
            blank.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            keep = re.sub(r"[^\n]", " ", text[i:j])
            code.append(keep)
            blank.append(keep)
            i = j
        elif c == 'R' and re.match(r'R"([^(\s]{0,16})\(', text[i:]) and (i == 0 or not text[i - 1].isalnum()):
            m = re.match(r'R"([^(\s]{0,16})\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            code.append(text[i:j])
            blank.append('R"' + re.sub(r"[^\n]", " ", text[i + 2:j - 1]) + '"')
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            code.append(text[i:j])
            blank.append(c + " " * max(j - i - 2, 0) + (c if j - i >= 2 else ""))
            i = j
        else:
            code.append(c)
            blank.append(c)
            i += 1
    return "".join(code), "".join(blank)


def closing_paren(blank, open_at):
    """The offset of the ')' matching the '(' at open_at, or the end of the text."""
    depth = 0
    for k in range(open_at, len(blank)):
        if blank[k] == "(":
            depth += 1
        elif blank[k] == ")":
            depth -= 1
            if depth == 0:
                return k
    return len(blank)


def arguments(blank, start, end):
    """The (start, end) offsets of the top-level arguments between start and end."""
    spans, depth, first = [], 0, start
    for k in range(start, end):
        if blank[k] in "([{":
            depth += 1
        elif blank[k] in ")]}":
            depth -= 1
        elif blank[k] == "," and depth == 0:
            spans.append((first, k))
            first = k + 1
    spans.append((first, end))
    return spans


def format_index(name):
    """Which argument of a printf- or scanf-family call is its format."""
    if name.startswith(("sn", "vsn")):
        return 2
    return 0 if name in ("printf", "vprintf", "scanf", "vscanf") else 1


def literal_text(code_span):
    """The text of a literal format argument (adjacent literals joined), or None."""
    parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', code_span)
    rest = re.sub(r'"((?:[^"\\\n]|\\.)*)"', "", code_span).strip()
    return "".join(parts) if parts and not rest else None


def format_problem(fmt):
    for m in CONVERSION.finditer(fmt):
        flags, conversion = m.group(1), m.group(5)
        if conversion == "%":
            continue
        if conversion in FLOAT_CONVERSIONS:
            return f"%{conversion} conversion"
        if "'" in flags:
            return "the locale's grouping flag (')"
    return None


def outer_level(expression):
    """The expression with what nested parentheses hold left out: the arguments of a call
    inside it say nothing about the type of its value."""
    out, depth = [], 0
    for c in expression:
        if c == "(":
            depth += 1
            out.append(c if depth == 1 else "")
        elif c == ")":
            depth -= 1
            out.append(c if depth == 0 else "")
        elif depth == 0:
            out.append(c)
    return "".join(out)


def is_floating(expression, floating_names):
    expression = outer_level(expression)
    if FLOAT_LITERAL.search(expression) or FLOAT_WORD.search(expression):
        return True
    for m in IDENTIFIER.finditer(expression):
        if m.group(0) not in floating_names:
            continue
        before = expression[:m.start()].rstrip()
        after = expression[m.end():].lstrip()
        # A member or function of that name belongs to something else.
        if before.endswith((".", "->", "::")) or after.startswith("("):
            continue
        return True
    return False


def findings_of(path, text):
    code, blank = split_views(text)
    floating_names = set(FLOAT_DECLARATION.findall(blank))
    found = []

    def add(offset, what):
        line = blank.count("\n", 0, offset) + 1
        found.append((path, line, what, text.splitlines()[line - 1].strip() if text else ""))

    for m in PRINTF.finditer(blank):
        close = closing_paren(blank, m.end() - 1)
        args = arguments(blank, m.end(), close)
        index = format_index(m.group(1))
        fmt = literal_text(code[args[index][0]:args[index][1]]) if index < len(args) else None
        if fmt is None:
            add(m.start(), f"{m.group(1)} with a format that is not a literal")
            continue
        problem = format_problem(fmt)
        if problem:
            add(m.start(), f"{m.group(1)} with {problem}")
    for m in C_PARSERS.finditer(blank):
        add(m.start(), f"{m.group(1)} reads with the C library's locale")
    for m in TO_STRING.finditer(blank):
        close = closing_paren(blank, m.end() - 1)
        if is_floating(blank[m.end():close], floating_names):
            add(m.start(), "std::to_string of a floating value")
    for m in STREAM_FORMAT.finditer(blank):
        add(m.start(), f"std::{m.group(1)}: a stream of floating values")
    for m in STREAM_OPERATOR.finditer(blank):
        rest = blank[m.end():]
        operand = re.match(r"[\w.]+(?:\s*\.\s*\w+|\s*->\s*\w+)*", rest)
        if not operand:
            continue
        word = operand.group(0)
        if FLOAT_LITERAL.fullmatch(word) or (word in floating_names and not rest[len(word):].lstrip().startswith("(")):
            add(m.start(), f"{m.group(1)} of a floating value: a stream with the locale")
    return found


def read_allow_list(root):
    """(path, trimmed line) pairs of the allow-list; each line of the file is
    `path | the line as it stands, trimmed | why the user's locale is meant`."""
    entries = []
    path = os.path.join(root, ALLOW_FILE)
    if not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split(" | ")]
            if len(parts) != 3 or not all(parts):
                entries.append((None, f"{ALLOW_FILE}:{number}: not `path | line | why`"))
            else:
                entries.append((parts[0], parts[1]))
    return entries


def check(root):
    """The findings not allowed and the allow-list's own faults, as printable lines."""
    findings = []
    for top in FOLDERS:
        for dirpath, dirnames, names in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    full = os.path.join(dirpath, name)
                    with open(full, encoding="utf-8", errors="replace") as text:
                        findings += findings_of(os.path.relpath(full, root), text.read())
    allowed = read_allow_list(root)
    out = [entry[1] for entry in allowed if entry[0] is None]
    used = set()
    for path, line, what, source in findings:
        if (path, source) in allowed:
            used.add((path, source))
        else:
            out.append(f"{path}:{line}: {what}: {source}")
    for entry in allowed:
        if entry[0] is not None and entry not in used:
            out.append(f"{ALLOW_FILE}: no such conversion any more: {entry[0]} | {entry[1]}")
    return out


def self_test():
    files = {
        "base/Bad.cpp": """
            void f(double x, char* b) {
                std::snprintf(b, 9, "%.770e", x);
                snprintf(b, 9, "%5.2Lf", x);
                std::printf("%'d", 5);
                std::sscanf(b, "%lf", &x);
                std::fprintf(stderr, fmt, x);
                double y = std::strtod(b, nullptr);
                y = atof(b) + std::stod(b);
                auto s = std::to_string(y);
                s = std::to_string(1.5);
                s = std::to_string(static_cast<double>(n)) + std::to_string(round(y));
                std::ostringstream o;
                o << std::setprecision(3) << x;
                std::istringstream(s) >> y;
            }
        """,
        "printing/Good.cpp": """
            // snprintf(b, 9, "%f", x) in a comment is no call
            void g(int n, char* b, std::size_t size, double x) {
                std::snprintf(b, 9, "%02d:%02x %s %%f", n, n, "x");
                std::printf("%s\\n", "%f is text here");
                auto s = std::to_string(n) + std::to_string(size) + "strtod(" + std::to_string(twips(x));
                s = std::to_chars(b, b + 9, 1.5).ptr;
                std::cout << n << "atof";
                const char* t = "std::setprecision";
                unsigned bits = 1u << n;
            }
        """,
        "journal/Allowed.cpp": """
            void h(double v, char* b) { std::snprintf(b, 9, "%g", v); }
        """,
        "tests/Elsewhere.cpp": """
            void t(double v, char* b) { std::snprintf(b, 9, "%g", v); }
        """,
        ALLOW_FILE: """
            # comment
            journal/Allowed.cpp | void h(double v, char* b) { std::snprintf(b, 9, "%g", v); } | the user's own form
            journal/Gone.cpp | std::strtod(b, nullptr); | no longer there
        """,
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write("\n".join(line.strip() for line in text.strip("\n").splitlines()) + "\n")
        got = check(root)
    caught = sorted(int(line.split(":")[1]) for line in got if line.startswith("base/Bad.cpp:"))
    expected = [2, 3, 4, 5, 6, 7, 8, 8, 9, 10, 11, 13, 13, 14]
    faults = []
    if caught != expected:
        faults.append(f"caught lines {caught} of base/Bad.cpp, expected {expected}")
    others = [line for line in got if not line.startswith("base/Bad.cpp:")]
    if others != [f"{ALLOW_FILE}: no such conversion any more: journal/Gone.cpp | std::strtod(b, nullptr);"]:
        faults.append(f"beside base/Bad.cpp: {others}")
    for fault in faults:
        print("self-test: " + fault)
    return 1 if faults else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = check(root)
    for line in found:
        print(line)
    if found:
        print(f"check-number-conversions: {len(found)} conversion(s) through the C library's locale; "
              "use base/NumberText.h, or list one where the user's locale is meant in " + ALLOW_FILE)
        return 1
    print("check-number-conversions: no conversion through the C library's locale")
    return 0


if __name__ == "__main__":
    sys.exit(main())
