/*
 * Rewrites a page's content stream, as Qt's PDF writer produces it, into a more compact one, or
 * returns no result when the stream holds anything outside the subset handled here. The Tokenizer
 * splits the stream into numbers, names, hex strings, array brackets and operators. The Compactor
 * interprets these while keeping the graphics state (matrix, colours, stroke, clip list, font) and
 * the text matrices. It maps every coordinate into page space, so cm is written only around images
 * and shadings. The Writer emits each operation with only the state changes it needs: clipping in
 * a single q/Q level, runs of rectangle fills under one f, straight rules merged under one S, and
 * glyphs gathered into Tj/TJ runs placed by Td.
 */
#include "printing/render/PdfContent.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace printing::render {

namespace {

// ---- Tokens ----

enum class Kind { Number, Name, Hex, Open, Close, Other, Operator };

// One lexical item whose `text` views the source stream, so the stream must outlive it. For a Name
// the text keeps the leading slash, for Hex it holds only the digits between the angle brackets,
// and `number` is set only for Number.
struct Token {
    Kind kind;
    std::string_view text;
    double number = 0;
};

// The characters of the PDF syntax: white space, delimiters, and what makes up a word.
enum CharClass : unsigned char { Regular, Space, Delimiter };
// The explicit length 6 lets the NUL byte count as white space, as PDF treats it; every byte not
// listed stays Regular (zero).
constexpr auto kCharClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (unsigned char c : std::string_view(" \n\r\t\f\0", 6))
        classes[c] = Space;
    for (unsigned char c : std::string_view("()<>[]{}/%"))
        classes[c] = Delimiter;
    return classes;
}();
CharClass classOf(char c) { return static_cast<CharClass>(kCharClasses[static_cast<unsigned char>(c)]); }

// A PDF number: a sign, digits and at most one point; at most 18 digits (Qt writes nine).
std::optional<double> numberOf(std::string_view w) {
    // `w` is never empty: the tokenizer passes only a word starting with a sign, point or digit. A
    // lone sign or point, a second point, any other character or a nineteenth digit gives nullopt,
    // so the token becomes Other and the stream is rejected. Example: "-12.05" gives whole 12,
    // frac 5, fracDigits 2, so 12 + 5/100 = 12.05, negated.
    std::size_t i = 0;
    const bool negative = w[0] == '-';
    if (w[0] == '+' || w[0] == '-') ++i;
    long long whole = 0, frac = 0;
    int digits = 0, fracDigits = 0;
    bool point = false;
    for (; i < w.size(); ++i) {
        const char c = w[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9' && digits < 18) {
            ++digits;
            if (point) {
                frac = frac * 10 + (c - '0');
                ++fracDigits;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    // Indexed by fracDigits, which the 18-digit cap keeps within 0 to 18.
    static constexpr double kScale[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const double v = static_cast<double>(whole) + static_cast<double>(frac) / kScale[fracDigits];
    return negative ? -v : v;
}

class Tokenizer {
public:
    explicit Tokenizer(std::string_view s) : s_(s) {}

    // False at the end; a token the compaction cannot take is Kind::Other.
    bool next(Token& t) {
        // White space and comments are skipped before each token; a comment runs to the end of its
        // line.
        while (pos_ < s_.size()) {
            if (classOf(s_[pos_]) == Space) {
                ++pos_;
            } else if (s_[pos_] == '%') {
                while (pos_ < s_.size() && s_[pos_] != '\n' && s_[pos_] != '\r')
                    ++pos_;
            } else {
                break;
            }
        }
        if (pos_ >= s_.size()) return false;
        const std::size_t start = pos_;
        const char c = s_[pos_];
        if (c == '[' || c == ']') {
            ++pos_;
            t = {c == '[' ? Kind::Open : Kind::Close, s_.substr(start, 1)};
            return true;
        }
        if (c == '<') {
            // A dictionary opener is Other, which makes run() reject the stream.
            if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '<') {
                pos_ += 2;
                t = {Kind::Other, s_.substr(start, 2)};
                return true;
            }
            const std::size_t end = s_.find('>', pos_);
            // An unterminated hex string takes the rest of the stream and is Other.
            if (end == std::string_view::npos) {
                pos_ = s_.size();
                t = {Kind::Other, s_.substr(start)};
                return true;
            }
            pos_ = end + 1;
            t = {Kind::Hex, s_.substr(start + 1, end - start - 1)};
            return true;
        }
        if (c == '/') {
            ++pos_;
            // The name runs to the next white space or delimiter and keeps its slash, as gs, cs,
            // scn and Do operands are written back as they stand; Tf strips it.
            while (pos_ < s_.size() && classOf(s_[pos_]) == Regular)
                ++pos_;
            t = {Kind::Name, s_.substr(start, pos_ - start)};
            return true;
        }
        if (classOf(c) == Delimiter) {  // strings, dictionaries, procedures: not written by Qt for a page
            ++pos_;
            t = {Kind::Other, s_.substr(start, 1)};
            return true;
        }
        while (pos_ < s_.size() && classOf(s_[pos_]) == Regular)
            ++pos_;
        const std::string_view word = s_.substr(start, pos_ - start);
        // A word that starts like a number but does not parse, such as "1.2.3", is Other, not an
        // operator.
        if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            const std::optional<double> value = numberOf(word);
            t = {value ? Kind::Number : Kind::Other, word, value.value_or(0)};
            return true;
        }
        // Any other word is taken as an operator; operate() rejects those it does not know.
        t = {Kind::Operator, word};
        return true;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

// ---- Numbers and matrices ----

// At most three decimals, no trailing zeros, no leading zero: a thousandth of a point.
void put(std::string& out, double v) {
    // Rounds to thousandths first: 12.3456 gives 12346, written "12.346"; 0.5 gives ".5"; 2.1
    // gives frac 100, trimmed to "2.1"; anything within half a thousandth of zero is "0", never
    // "-0".
    long long milli = std::llround(v * 1000.0);
    if (milli == 0) {
        out += '0';
        return;
    }
    if (milli < 0) {
        out += '-';
        milli = -milli;
    }
    const long long whole = milli / 1000, frac = milli % 1000;
    if (whole != 0) out += std::to_string(whole);
    if (frac != 0) {
        char digits[4] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10), 0};
        int n = 3;
        while (digits[n - 1] == '0')
            --n;
        out += '.';
        out.append(digits, static_cast<std::size_t>(n));
    }
}

// Rounds exactly as put() does, so a value kept in the state equals the one written; the exact
// comparisons of rule ends and the pen after a Td rely on this.
double rounded(double v) { return static_cast<double>(std::llround(v * 1000.0)) / 1000.0; }

// A PDF matrix [a b c d e f]: a point (x, y) goes to (a x + c y + e, b x + d y + f).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix applied first, then `m`.
    Matrix then(const Matrix& m) const {
        // The row-vector product this × m, the order PDF uses for cm and text matrices: a
        // translation by (5, 0) then a scale by 2 gives e = 5 × 2 = 10.
        return {a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
                c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
    }
    double x(double px, double py) const { return a * px + c * py + e; }
    double y(double px, double py) const { return b * px + d * py + f; }
    // The square root of |det| serves as one factor for widths, dashes and font sizes. It is exact
    // for a uniform scale, with or without rotation, and only a mean for an uneven scale or a
    // shear.
    double scale() const { return std::sqrt(std::abs(a * d - b * c)); }
    // True only for scales and mirrors, with no rotation or shear, checked exactly.
    bool axisAligned() const { return b == 0 && c == 0; }
    // Compares the linear parts only, within 1e-9, so glyphs of the same direction and scale can
    // share a text line whatever their offsets.
    bool sameLinear(const Matrix& m) const {
        return std::abs(a - m.a) < 1e-9 && std::abs(b - m.b) < 1e-9 && std::abs(c - m.c) < 1e-9 &&
               std::abs(d - m.d) < 1e-9;
    }
};

// ---- State ----

// A colour as set: the colour space operand of cs/CS (empty for g, rg, k and their stroke
// forms) and the operands with their operator.
struct Paint {
    std::string space;
    // Black in DeviceGray, the PDF initial fill colour, so a fill that was never set writes
    // nothing.
    std::string color = "0 g";
    bool operator==(const Paint&) const = default;
};

struct StrokeStyle {
    // These match the PDF initial graphics state (black, width 1, butt caps, miter joins, miter
    // limit 10, solid). `dash` keeps the "[...]phase d" form dash() writes, so a solid dash from
    // the stream compares equal to the default.
    Paint paint{"", "0 G"};
    double width = 1;
    int cap = 0, join = 0;
    double miter = 10;
    std::string dash = "[]0 d";
    bool operator==(const StrokeStyle&) const = default;
};

struct State {
    Matrix ctm;
    double lineWidth = 1;  // in the user space of the moment; the stroke's width is in the page's
    // The font resource name without its slash; it looks up `fonts` and is written back after a
    // slash in Tf.
    std::string font;
    double fontSize = 0;
    Paint fill;
    StrokeStyle stroke;
    // The graphics state resource name with its slash; empty until the stream sets one.
    std::string gs;
    std::vector<std::string> clip;  // clipping paths in page space, each ending with "W n" or "W* n"
};

// What a painting operation needs set.
struct Needs {
    // A null pointer means the operation does not use that part, and settle() leaves it as the
    // output has it.
    const Paint* fill = nullptr;
    const StrokeStyle* stroke = nullptr;
    const std::string* gs = nullptr;
    const std::vector<std::string>* clip = nullptr;
};

struct Segment {
    double x1, y1, x2, y2;
};

// Straight rules of one style and clip, held back until written.
struct HeldRules {
    StrokeStyle style;
    std::string gs;
    std::vector<std::string> clip;
    // Page-space ends rounded to thousandths, so writeRules() can compare them exactly.
    std::vector<Segment> segments;
};

// What has been written into the compact stream, and the state it leaves.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void fillPath(const State& s, const std::string& path, bool rectangles, const char* op) {
        // Held rules are written first so that they stay beneath this fill.
        writeRules();
        // A path of rectangles only, filled with the nonzero rule under the fill, graphics state
        // and clip of a still-pending run, is appended to that run, so consecutive such fills end
        // with a single f.
        if (rectangles && pendingFill_ && s.fill == fill_ && s.gs == gs_ && s.clip == clip_ && op[0] == 'f' &&
            op[1] == 0) {
            out_ += path;
            return;
        }
        settle({.fill = &s.fill, .gs = &s.gs, .clip = &s.clip});
        out_ += path;
        // Starts such a run; its f is written by flushFill() when a later operation settles the
        // state, or at finish().
        if (rectangles && op[0] == 'f' && op[1] == 0) {
            pendingFill_ = true;
            return;
        }
        out_ += op;
        out_ += '\n';
    }

    void strokePath(const State& s, const std::string& path, const char* op, bool fills) {
        // `fills` is true for the fill-and-stroke operators (B, B*, b, b*), which need the fill
        // colour as well.
        settle({.fill = fills ? &s.fill : nullptr, .stroke = &s.stroke, .gs = &s.gs, .clip = &s.clip});
        out_ += path;
        out_ += op;
        out_ += '\n';
    }

    void holdRule(const State& s, const Segment& segment) {
        // Appends to the first group with equal stroke style, graphics state and clip, or starts a
        // group; nothing is written until writeRules().
        for (HeldRules& held : rules_)
            if (held.style == s.stroke && held.gs == s.gs && held.clip == s.clip) {
                held.segments.push_back(segment);
                return;
            }
        rules_.push_back({s.stroke, s.gs, s.clip, {segment}});
    }

    // An operation written as it stands in the page space (an image, a shading), under `ctm`.
    void placed(const State& s, const Matrix& ctm, std::string_view operation) {
        writeRules();
        settle({.fill = &s.fill, .gs = &s.gs, .clip = &s.clip});
        // q and Q confine the cm to this operation, so the rest of the output keeps working in
        // page space.
        out_ += "q ";
        putMatrix(ctm);
        out_ += " cm ";
        out_ += operation;
        out_ += " Q\n";
    }

    // A glyph at `origin` (page space) of the text matrix `linear` (the size taken out).
    void glyph(const State& s, std::string_view font, double size, const Matrix& linear, double x, double y,
               std::string_view code, double width) {
        // A clip cannot change inside a text object, so the text is ended and settle() below opens
        // it again under the new clip.
        if (inText_ && s.clip != clip_) endText();
        if (!inText_) {
            settle({.fill = &s.fill, .gs = &s.gs, .clip = &s.clip});
            // At BT the text line matrix is the identity, so lineSet_ is reset, and fontName_ is
            // cleared so that a Tf is written again.
            out_ += "BT\n";
            inText_ = true;
            lineSet_ = false;
            fontName_.clear();
        } else if (!(s.fill == fill_) || s.gs != gs_) {
            endRun();
            setFill(s.fill);
            setGs(s.gs);
        }
        if (font != fontName_ || size != fontSize_) {
            endRun();
            out_ += '/';
            out_ += font;
            out_ += ' ';
            put(out_, size);
            out_ += " Tf\n";
            fontName_ = font;
            fontSize_ = size;
        }
        // The glyph's place in the current line's text space.
        double u = 0, v = 0;
        const bool sameLinear = lineSet_ && line_.sameLinear(linear);
        if (sameLinear) {
            // Inverts the line's linear part: (u, v) solves x = u a + v c + e, y = u b + v d + f,
            // valid only while the glyph shares that linear part.
            const double det = line_.a * line_.d - line_.b * line_.c;
            const double dx = x - line_.e, dy = y - line_.f;
            u = (line_.d * dx - line_.c * dy) / det;
            v = (-line_.b * dx + line_.a * dy) / det;
        }
        // The run continues when the glyph lies on the run's baseline, v within 2e-3 text units.
        if (inRun_ && sameLinear && std::abs(v) < 2e-3) {
            // Within the run: a displacement where the pen is not where the glyph goes.
            const long long shift = std::llround(-(u - pen_) * 1000.0 / size);
            if (shift != 0) {
                // The hex string is closed before the number; the next glyph opens a new one.
                closeHex();
                run_ += std::to_string(shift);
                pen_ -= static_cast<double>(shift) * size / 1000.0;
                runHasShift_ = true;
            }
        } else {
            endRun();
            if (sameLinear) {
                // Same direction on a new line: a Td relative to the current line, rounded so that
                // line_ stays what a reader computes from the written numbers.
                const double du = rounded(u), dv = rounded(v);
                put(out_, du);
                out_ += ' ';
                put(out_, dv);
                out_ += " Td\n";
                line_ = {line_.a, line_.b, line_.c, line_.d, line_.x(du, dv), line_.y(du, dv)};
            } else {
                line_ = {linear.a, linear.b, linear.c, linear.d, rounded(x), rounded(y)};
                // Right after BT the line matrix is the identity, so for an upright glyph a Td to
                // the rounded origin equals the Tm and is shorter.
                if (linear.a == 1 && linear.b == 0 && linear.c == 0 && linear.d == 1 && !lineSet_) {
                    put(out_, line_.e);
                    out_ += ' ';
                    put(out_, line_.f);
                    out_ += " Td\n";
                } else {
                    putMatrix(line_);
                    out_ += " Tm\n";
                }
                lineSet_ = true;
            }
            // The pen starts where the glyph is, within a thousandth.
            const double det = line_.a * line_.d - line_.b * line_.c;
            // Measured from the new line origin, so it holds only the rounding left by Td or Tm.
            pen_ = (line_.d * (x - line_.e) - line_.c * (y - line_.f)) / det;
            inRun_ = true;
        }
        if (!inHex_) {
            run_ += '<';
            inHex_ = true;
        }
        run_ += code;
        // The glyph's advance in text space: `width` thousandths of the size.
        pen_ += width * size / 1000.0;
    }

    // The rules held back, each written once: the horizontal and the vertical ones of a
    // style joined where they overlap or meet.
    void writeRules() {
        if (rules_.empty()) return;
        // The groups are taken out and rules_ emptied before writing, so none is written twice.
        std::vector<HeldRules> rules = std::move(rules_);
        rules_.clear();
        for (HeldRules& held : rules) {
            // Each group is settled without a fill and stroked with one S. Horizontal and vertical
            // segments are turned to run in increasing direction and sorted by line, then start. A
            // segment starting at or before the joined end extends it: (0,5)-(10,5) and
            // (10,5)-(20,5) become (0,5)-(20,5). Diagonal segments are written as they are.
            settle({.stroke = &held.style, .gs = &held.gs, .clip = &held.clip});
            std::vector<Segment> across, down, other;
            for (Segment s : held.segments) {
                if (s.y1 == s.y2) {
                    if (s.x1 > s.x2) std::swap(s.x1, s.x2);
                    across.push_back(s);
                } else if (s.x1 == s.x2) {
                    if (s.y1 > s.y2) std::swap(s.y1, s.y2);
                    down.push_back(s);
                } else {
                    other.push_back(s);
                }
            }
            std::sort(across.begin(), across.end(),
                      [](const Segment& l, const Segment& r) { return l.y1 != r.y1 ? l.y1 < r.y1 : l.x1 < r.x1; });
            std::sort(down.begin(), down.end(),
                      [](const Segment& l, const Segment& r) { return l.x1 != r.x1 ? l.x1 < r.x1 : l.y1 < r.y1; });
            for (std::size_t i = 0; i < across.size();) {
                Segment joined = across[i];
                for (++i; i < across.size() && across[i].y1 == joined.y1 && across[i].x1 <= joined.x2; ++i)
                    joined.x2 = std::max(joined.x2, across[i].x2);
                writeSegment(joined);
            }
            for (std::size_t i = 0; i < down.size();) {
                Segment joined = down[i];
                for (++i; i < down.size() && down[i].x1 == joined.x1 && down[i].y1 <= joined.y2; ++i)
                    joined.y2 = std::max(joined.y2, down[i].y2);
                writeSegment(joined);
            }
            for (const Segment& s : other)
                writeSegment(s);
            out_ += "S\n";
        }
    }

    void finish() {
        // Closes what is left open: held rules, a text object, a pending fill run and the q opened
        // for a clip.
        writeRules();
        endText();
        flushFill();
        if (!clip_.empty()) out_ += "Q\n";
    }

private:
    struct Emitted {
        Paint fill;
        StrokeStyle stroke;
        std::string gs;
    };

    void putMatrix(const Matrix& m) {
        for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
            put(out_, v);
            out_ += ' ';
        }
        // Drops the space after the sixth number.
        out_.pop_back();
    }

    void writeSegment(const Segment& s) {
        put(out_, s.x1);
        out_ += ' ';
        put(out_, s.y1);
        out_ += " m ";
        put(out_, s.x2);
        out_ += ' ';
        put(out_, s.y2);
        out_ += " l\n";
    }

    void flushFill() {
        if (!pendingFill_) return;
        out_ += "f\n";
        pendingFill_ = false;
    }

    void closeHex() {
        if (!inHex_) return;
        run_ += '>';
        inHex_ = false;
    }

    void endRun() {
        // A run without shifts is one hex string shown by Tj; with shifts it becomes a TJ array of
        // hex strings and numbers.
        if (!inRun_) return;
        closeHex();
        if (runHasShift_) {
            out_ += '[';
            out_ += run_;
            out_ += "]TJ\n";
        } else {
            out_ += run_;
            out_ += "Tj\n";
        }
        run_.clear();
        inRun_ = false;
        runHasShift_ = false;
    }

    void endText() {
        endRun();
        if (!inText_) return;
        out_ += "ET\n";
        inText_ = false;
    }

    // The colour space where it changes, then the colour.
    void putPaint(const Paint& p, const Paint& was, const char* spaceOperator) {
        // The space operator is written only when the space is set and differs from the output's;
        // an empty colour (cs seen, no scn yet) writes the space alone.
        const bool space = !p.space.empty() && p.space != was.space;
        if (space) {
            out_ += p.space;
            out_ += spaceOperator;
        }
        if (!p.color.empty()) {
            if (space) out_ += ' ';
            out_ += p.color;
        }
        out_ += '\n';
    }

    void setFill(const Paint& p) {
        if (p == fill_) return;
        putPaint(p, fill_, " cs");
        fill_ = p;
    }

    void setGs(const std::string& gs) {
        // An empty name is never written; the output then keeps the graphics state it has.
        if (gs == gs_ || gs.empty()) return;
        out_ += gs;
        out_ += " gs\n";
        gs_ = gs;
    }

    void setStroke(const StrokeStyle& s) {
        // Only the stroke parameters that differ from the output's are written, then the whole
        // style is recorded.
        if (!(s.paint == stroke_.paint)) putPaint(s.paint, stroke_.paint, " CS");
        if (s.width != stroke_.width) {
            put(out_, s.width);
            out_ += " w\n";
        }
        if (s.cap != stroke_.cap) out_ += std::to_string(s.cap) + " J\n";
        if (s.join != stroke_.join) out_ += std::to_string(s.join) + " j\n";
        if (s.miter != stroke_.miter) {
            put(out_, s.miter);
            out_ += " M\n";
        }
        if (s.dash != stroke_.dash) {
            out_ += s.dash;
            out_ += '\n';
        }
        stroke_ = s;
    }

    // Sets what an operation needs; leaves the text object and a run of fills first.
    void settle(const Needs& n) {
        // The text object and a pending fill path are closed first, as a clip or colour change
        // must not fall inside them.
        endText();
        flushFill();
        if (n.clip && *n.clip != clip_) {
            // A clip can only be narrowed. When the new list starts with the current one, only its
            // extra paths are added. Otherwise the output's Q drops the whole clip, and the
            // recorded fill, stroke and graphics state return to those saved at its q.
            const bool extends =
                n.clip->size() > clip_.size() && std::equal(clip_.begin(), clip_.end(), n.clip->begin());
            if (!extends && !clip_.empty()) {
                out_ += "Q\n";
                fill_ = saved_.fill;
                stroke_ = saved_.stroke;
                gs_ = saved_.gs;
                clip_.clear();
            }
            // A single q level: it is opened on the first clip after a Q, recording what the
            // output had set.
            if (clip_.empty() && !n.clip->empty()) {
                out_ += "q\n";
                saved_ = {fill_, stroke_, gs_};
            }
            for (std::size_t i = clip_.size(); i < n.clip->size(); ++i)
                out_ += (*n.clip)[i];
            clip_ = *n.clip;
        }
        if (n.gs) setGs(*n.gs);
        if (n.fill) setFill(*n.fill);
        if (n.stroke) setStroke(*n.stroke);
    }

    std::string& out_;
    // What the output stream has set so far, as against the stream's own state held by the
    // Compactor.
    Paint fill_;
    StrokeStyle stroke_;
    std::string gs_;
    std::vector<std::string> clip_;
    // What the output had set just before the clipping q, which its Q brings back.
    Emitted saved_;
    bool pendingFill_ = false;
    std::vector<HeldRules> rules_;

    bool inText_ = false;
    bool lineSet_ = false;
    // The text line matrix as written, with rounded origin, in page space with the size taken out.
    Matrix line_;
    std::string fontName_;
    double fontSize_ = 0;
    bool inRun_ = false;
    bool inHex_ = false;
    bool runHasShift_ = false;
    std::string run_;
    // Where the run's next glyph would land along the line, in text space units.
    double pen_ = 0;
};

// ---- The interpretation of Qt's stream ----

// An operator of up to three characters as one number, for a quick comparison.
constexpr std::uint32_t key(std::string_view op) {
    // Packs the bytes big-endian ("re" gives 0x7265); operate() rejects longer operators, so
    // distinct operators get distinct keys.
    std::uint32_t k = 0;
    for (char c : op)
        k = k << 8 | static_cast<unsigned char>(c);
    return k;
}

class Compactor {
public:
    Compactor(const PdfPageFonts& fonts, std::string& out) : fonts_(fonts), writer_(out) {}

    bool run(std::string_view content) {
        Tokenizer tokens(content);
        Token t;
        // Operands gather until an operator consumes them. An Other token (a string, dictionary or
        // malformed number) or a failing operator rejects the whole stream. At the end, leftover
        // operands, an open text object or an unpainted path reject it too; a q without its Q is
        // accepted.
        while (tokens.next(t)) {
            if (t.kind == Kind::Operator) {
                if (!operate(t.text)) return false;
                operands_.clear();
            } else if (t.kind == Kind::Other) {
                return false;
            } else {
                // At most 64 operands before an operator.
                if (operands_.size() >= 64) return false;
                operands_.push_back(t);
            }
        }
        if (!operands_.empty() || inText_ || !path_.empty() || stack_.size() > 64) return false;
        writer_.finish();
        return true;
    }

private:
    bool numbers(std::size_t n) const {
        // Exactly n operands, all numbers.
        if (operands_.size() != n) return false;
        return std::all_of(operands_.begin(), operands_.end(), [](const Token& t) { return t.kind == Kind::Number; });
    }
    double num(std::size_t i) const { return operands_[i].number; }

    void point(double x, double y) {
        // A user-space point written as page-space coordinates by the current matrix, so the
        // output path needs no cm.
        put(path_, s_.ctm.x(x, y));
        path_ += ' ';
        put(path_, s_.ctm.y(x, y));
        path_ += ' ';
    }

    // A colour from the operands: `space` the current colour space, `op` the operator.
    std::optional<Paint> paintOf(const std::string& space, std::string_view op) {
        // Numbers are rewritten with put() and names (a pattern) kept, then the operator follows:
        // "0.5 0.25 1 rg" becomes ".5 .25 1 rg". Any other operand kind gives nullopt.
        Paint p{space, ""};
        for (const Token& t : operands_) {
            if (t.kind == Kind::Number) {
                put(p.color, t.number);
            } else if (t.kind == Kind::Name) {
                p.color += t.text;
            } else {
                return std::nullopt;
            }
            p.color += ' ';
        }
        p.color += op;
        return p;
    }

    bool operate(std::string_view op) {
        if (op.size() > 3) return false;
        const std::uint32_t k = key(op);
        // Qt's glyphs first: each is placed and shown on its own.
        if (k == key("Td")) {
            if (!inText_ || !numbers(2)) return false;
            // Td moves the line matrix by (tx, ty) in its own space: the translation first, then
            // the old line matrix.
            tm_ = tlm_ = Matrix{1, 0, 0, 1, num(0), num(1)}.then(tlm_);
            return true;
        }
        if (k == key("Tj")) return show();
        // Graphics state.
        if (k == key("q")) {
            // q saves the whole state, clip list included, and Q restores it; the Writer works out
            // separately what the output must do for the clip.
            if (!operands_.empty() || stack_.size() >= 64) return false;
            stack_.push_back(s_);
            return true;
        }
        if (k == key("Q")) {
            if (!operands_.empty() || stack_.empty()) return false;
            s_ = std::move(stack_.back());
            stack_.pop_back();
            return true;
        }
        if (k == key("cm")) {
            if (!numbers(6)) return false;
            // Pre-multiplied: the new matrix maps into the old user space.
            s_.ctm = Matrix{num(0), num(1), num(2), num(3), num(4), num(5)}.then(s_.ctm);
            return true;
        }
        if (k == key("gs")) {
            if (operands_.size() != 1 || operands_[0].kind != Kind::Name) return false;
            s_.gs = std::string(operands_[0].text);
            return true;
        }
        if (k == key("w")) {
            if (!numbers(1)) return false;
            s_.lineWidth = num(0);
            return true;
        }
        if (k == key("J") || k == key("j")) {
            if (!numbers(1)) return false;
            (k == key("J") ? s_.stroke.cap : s_.stroke.join) = static_cast<int>(num(0));
            return true;
        }
        if (k == key("M")) {
            if (!numbers(1)) return false;
            s_.stroke.miter = num(0);
            return true;
        }
        if (k == key("d")) return dash();
        if (k == key("cs") || k == key("CS")) {
            if (operands_.size() != 1 || operands_[0].kind != Kind::Name) return false;
            Paint& p = k == key("cs") ? s_.fill : s_.stroke.paint;
            // cs sets the space and clears the colour; a later scn supplies it.
            p = {std::string(operands_[0].text), ""};
            return true;
        }
        if (k == key("sc") || k == key("scn") || k == key("SC") || k == key("SCN")) {
            const bool fill = op[0] == 's';
            Paint& p = fill ? s_.fill : s_.stroke.paint;
            // sc and scn need a space from cs; after g, rg or k (empty space) they reject the
            // stream.
            if (p.space.empty()) return false;
            const std::optional<Paint> set = paintOf(p.space, fill ? "scn" : "SCN");
            if (!set) return false;
            p = *set;
            return true;
        }
        if (k == key("g") || k == key("rg") || k == key("k") || k == key("G") || k == key("RG") || k == key("K")) {
            // g and G take 1 operand, k and K 4, rg and RG 3; lowercase sets the fill, uppercase
            // the stroke.
            if (!numbers(op.size() == 1 ? (k == key("k") || k == key("K") ? 4 : 1) : 3)) return false;
            const std::optional<Paint> set = paintOf("", op);
            if (!set) return false;
            (std::islower(static_cast<unsigned char>(op[0])) ? s_.fill : s_.stroke.paint) = *set;
            return true;
        }
        if (k == key("ri") || k == key("i")) return true;  // rendering intent and flatness: left to the reader
        // Paths.
        if (k == key("m") || k == key("l")) {
            if (!numbers(2)) return false;
            if (k == key("m")) {
                // segmentsOnly_ holds while the path alternates m, l, m, l from its start, making
                // separate straight segments: an m at an odd count or an l at an even one ends it.
                // Example: m l m l gives two segments, m l l none.
                segmentsOnly_ = segmentsOnly_ && (pathOps_ % 2 == 0);
                // Only the page-space start is kept; the segment is recorded, rounded, at its l.
                lastMove_ = {s_.ctm.x(num(0), num(1)), s_.ctm.y(num(0), num(1)), 0, 0};
            } else {
                segmentsOnly_ = segmentsOnly_ && (pathOps_ % 2 == 1);
                if (segmentsOnly_)
                    segments_.push_back({rounded(lastMove_.x1), rounded(lastMove_.y1),
                                         rounded(s_.ctm.x(num(0), num(1))), rounded(s_.ctm.y(num(0), num(1)))});
            }
            ++pathOps_;
            point(num(0), num(1));
            path_ += op;
            path_ += ' ';
            rectanglesOnly_ = false;
            return true;
        }
        if (k == key("c") || k == key("v") || k == key("y")) {
            if (!numbers(k == key("c") ? 6 : 4)) return false;
            for (std::size_t i = 0; i < operands_.size(); i += 2)
                point(num(i), num(i + 1));
            path_ += op;
            path_ += ' ';
            segmentsOnly_ = rectanglesOnly_ = false;
            return true;
        }
        if (k == key("h")) {
            if (!operands_.empty()) return false;
            path_ += "h ";
            segmentsOnly_ = rectanglesOnly_ = false;
            return true;
        }
        if (k == key("re")) return rectangle();
        if (k == key("W") || k == key("W*")) {
            if (!operands_.empty() || path_.empty()) return false;
            // Only recorded: the clip takes effect at the painting operator that ends the path,
            // where paintPath() adds it.
            clipRule_ = k == key("W") ? "W n\n" : "W* n\n";
            return true;
        }
        if (k == key("n") || k == key("f") || k == key("F") || k == key("f*") || k == key("S") || k == key("s") ||
            k == key("B") || k == key("B*") || k == key("b") || k == key("b*"))
            return paintPath(op);
        // Text.
        if (k == key("BT")) {
            if (inText_ || !operands_.empty()) return false;
            inText_ = true;
            // BT resets both text matrices to the identity.
            tm_ = tlm_ = Matrix{};
            return true;
        }
        if (k == key("ET")) {
            if (!inText_ || !operands_.empty()) return false;
            inText_ = false;
            return true;
        }
        if (k == key("Tf")) {
            if (operands_.size() != 2 || operands_[0].kind != Kind::Name || operands_[1].kind != Kind::Number)
                return false;
            // The slash is dropped so the name looks up `fonts`.
            s_.font = operands_[0].text.substr(1);
            s_.fontSize = num(1);
            return true;
        }
        if (k == key("Tm")) {
            if (!inText_ || !numbers(6)) return false;
            tm_ = tlm_ = {num(0), num(1), num(2), num(3), num(4), num(5)};
            return true;
        }
        // Only text render mode 0 is accepted; any other mode rejects the stream.
        if (k == key("Tr")) return numbers(1) && num(0) == 0;
        if (k == key("Do") || k == key("sh")) {
            // A named image or shading cannot be mapped into page space here, so it is written
            // under the whole current matrix; not allowed inside a text object.
            if (operands_.size() != 1 || operands_[0].kind != Kind::Name || inText_) return false;
            writer_.placed(state(), s_.ctm, std::string(operands_[0].text) + " " + std::string(op));
            return true;
        }
        return false;
    }

    bool dash() {
        // "[a b ...] phase d", in the page's space.
        if (operands_.size() < 3 || operands_.front().kind != Kind::Open ||
            operands_[operands_.size() - 2].kind != Kind::Close || operands_.back().kind != Kind::Number)
            return false;
        // Lengths and phase are scaled into page space. The phase follows ']' with no space, so a
        // solid "[] 0 d" becomes "[]0 d", equal to the default. Example: [3 2] 0 under a scale of
        // 2 gives "[6 4]0 d".
        const double k = s_.ctm.scale();
        std::string d = "[";
        for (std::size_t i = 1; i + 2 < operands_.size(); ++i) {
            if (operands_[i].kind != Kind::Number) return false;
            if (i > 1) d += ' ';
            put(d, operands_[i].number * k);
        }
        d += ']';
        put(d, operands_.back().number * k);
        d += " d";
        s_.stroke.dash = d;
        return true;
    }

    bool rectangle() {
        if (!numbers(4)) return false;
        double x = num(0), y = num(1), w = num(2), h = num(3);
        segmentsOnly_ = false;
        // With no rotation or shear, the corners are mapped, ordered and rounded, then written as
        // a re of positive width and height. Otherwise the rectangle becomes a closed four-point
        // path, and the path is no longer rectangles only.
        if (s_.ctm.axisAligned()) {
            // Always the same way round, so that rectangles filled together never cancel.
            double x0 = s_.ctm.x(x, y), y0 = s_.ctm.y(x, y), x1 = s_.ctm.x(x + w, y + h), y1 = s_.ctm.y(x + w, y + h);
            if (x0 > x1) std::swap(x0, x1);
            if (y0 > y1) std::swap(y0, y1);
            x0 = rounded(x0), y0 = rounded(y0), x1 = rounded(x1), y1 = rounded(y1);
            for (double v : {x0, y0, x1 - x0, y1 - y0}) {
                put(path_, v);
                path_ += ' ';
            }
            path_ += "re ";
            return true;
        }
        rectanglesOnly_ = false;
        point(x, y);
        path_ += "m ";
        point(x + w, y);
        path_ += "l ";
        point(x + w, y + h);
        path_ += "l ";
        point(x, y + h);
        path_ += "l h ";
        return true;
    }

    // The state of the moment, with the stroke's width in the page's space.
    const State& state() {
        // Worked out at painting time, as w and cm may come in either order; lineWidth stays in
        // user space for later matrix changes.
        s_.stroke.width = rounded(s_.lineWidth * s_.ctm.scale());
        return s_;
    }

    bool paintPath(std::string_view op) {
        if (!operands_.empty() || path_.empty() || inText_) return false;
        const State& s = state();
        // n paints nothing but still applies a pending clip.
        if (op != "n") {
            if (op == "f" || op == "F" || op == "f*") {
                // F is written as f, the same operator.
                writer_.fillPath(s, path_, rectanglesOnly_, op == "f*" ? "f*" : "f");
            } else if (op == "S" && segmentsOnly_ && pathOps_ % 2 == 0 && s.stroke.dash == "[]0 d") {
                for (const Segment& seg : segments_)
                    writer_.holdRule(s, seg);
            } else {
                writer_.strokePath(s, path_, std::string(op).c_str(), op != "S" && op != "s");
            }
        }
        if (!clipRule_.empty()) {
            // The clip is stored in page space with its rule after the painting; more than 64 clip
            // paths reject the stream.
            s_.clip.push_back(path_ + clipRule_);
            if (s_.clip.size() > 64) return false;
        }
        path_.clear();
        clipRule_.clear();
        segments_.clear();
        // Both flags start true for the next path; its operators clear them.
        segmentsOnly_ = rectanglesOnly_ = true;
        pathOps_ = 0;
        return true;
    }

    bool show() {
        // Only a single hex string of two-byte codes, four digits each, in a font listed in
        // `fonts` is accepted.
        if (!inText_ || operands_.size() != 1 || operands_[0].kind != Kind::Hex) return false;
        const std::string_view hex = operands_[0].text;
        if (hex.size() % 4 != 0) return false;
        const auto font = fonts_.find(s_.font);
        if (font == fonts_.end()) return false;
        // m maps text space to page space. Its scale times the font size gives the page-space
        // size, and its linear part with the scale divided out becomes the output's text matrix,
        // so the two together reproduce the original. Example: font size 10 under a uniform scale
        // of 0.75 gives size 7.5 and an identity linear part.
        const Matrix m = tm_.then(s_.ctm);
        const double k = m.scale();
        if (k <= 0) return false;
        const double size = rounded(s_.fontSize * k);
        if (size <= 0) return false;
        const Matrix linear{m.a / k, m.b / k, m.c / k, m.d / k, 0, 0};
        const State& s = state();
        for (std::size_t i = 0; i < hex.size(); i += 4) {
            int code = 0;
            const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 4, code, 16);
            if (error != std::errc() || end != hex.data() + i + 4) return false;
            const double width = font->second.of(code);
            // The glyph's page-space origin; within the string only tm_ is translated, so the
            // linear part stays that of m.
            const Matrix at = tm_.then(s_.ctm);
            writer_.glyph(s, s_.font, size, linear, at.e, at.f, hex.substr(i, 4), width);
            // The next glyph of the string follows at the width (no character or word spacing).
            tm_ = Matrix{1, 0, 0, 1, width * s_.fontSize / 1000.0, 0}.then(tm_);
        }
        return true;
    }

    const PdfPageFonts& fonts_;
    Writer writer_;
    std::vector<Token> operands_;
    // The stream's current graphics state; stack_ holds those saved by q, at most 64.
    State s_;
    std::vector<State> stack_;

    std::string path_;
    std::string clipRule_;
    // The current path's straight segments in page space, kept while segmentsOnly_ holds.
    std::vector<Segment> segments_;
    Segment lastMove_{};
    bool segmentsOnly_ = true;
    bool rectanglesOnly_ = true;
    // The count of m and l operators in the current path, whose parity checks the alternation.
    int pathOps_ = 0;

    bool inText_ = false;
    // tm_ is the text matrix and tlm_ the line matrix that Td moves; both are reset at BT.
    Matrix tm_, tlm_;
};

}  // namespace

std::optional<std::string> compactPageContent(std::string_view content, const PdfPageFonts& fonts) {
    std::string out;
    out.reserve(content.size() / 3);
    Compactor compactor(fonts, out);
    // On rejection the partial output is dropped and nullopt returned.
    if (!compactor.run(content)) return std::nullopt;
    return out;
}

}  // namespace printing::render
