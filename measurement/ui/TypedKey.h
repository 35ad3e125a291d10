#pragma once
// Key filters of the windows filter typed characters only: editing keys (Delete, arrows,
// Home/End, Tab, Escape, selection and clipboard chords) always reach the editor. On X11
// Delete arrives with the character 0x7f and Escape with 0x1b, so the key's text alone does
// not tell a typed character.

#include <QKeyEvent>

#include <optional>

namespace measurement {

inline constexpr char32_t kTypedBackspace = U'\b';

// The character a key press types, Backspace as '\b'; nothing for an editing key, Enter
// included, or a chord with Ctrl or Alt.
inline std::optional<char32_t> typedCharacter(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    if (event.key() == Qt::Key_Backspace) return kTypedBackspace;
    const QString text = event.text();
    if (text.isEmpty()) return std::nullopt;
    const char32_t c = text.toUcs4().value(0);
    if (c < 0x20 || c == 0x7f) return std::nullopt;
    return c;
}

}  // namespace measurement
