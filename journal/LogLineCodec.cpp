#include "journal/LogLineCodec.h"

namespace journal {
namespace {

// The encoding, fixed for good since the journal viewer reads it:
//   bytes 0x00..0x1F (TAB, CR, LF among them) stay as they are;
//   a byte b in 0x20..0xFF becomes 0x20 + ((b - 0x20 + 97) mod 224).
// A rotation of 0x20..0xFF onto itself, so it is one-to-one, never yields a control byte,
// and every printable Windows-1251 character decodes back to itself.
constexpr unsigned kFirstRotated = 0x20;
constexpr unsigned kRotatedCount = 0x100 - kFirstRotated;  // 224
constexpr unsigned kShift = 97;

void rotate(std::string& bytes, unsigned shift) {
    for (char& c : bytes) {
        const unsigned b = static_cast<unsigned char>(c);
        if (b < kFirstRotated) continue;
        c = static_cast<char>(kFirstRotated + (b - kFirstRotated + shift) % kRotatedCount);
    }
}

}  // namespace

void EncodeLogStr(std::string& bytes) { rotate(bytes, kShift); }

void DecodeLogStr(std::string& bytes) { rotate(bytes, kRotatedCount - kShift); }

}  // namespace journal
