#pragma once
// The looks every report object is drawn with: colours, fonts, frames, alignment. Lengths
// are layout units, 96 to the inch; font heights are character heights in the same units.

#include <cstdint>
#include <string>

namespace printing::engine {

inline constexpr double kUnitsPerInch = 96.0;
inline constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;
constexpr double mmToUnits(double mm) { return mm * kUnitsPerMm; }
constexpr double unitsToMm(double units) { return units / kUnitsPerMm; }
// Rich text counts sizes in points and lengths in twips (1/1440 inch).
constexpr double pointsToUnits(double points) { return points * kUnitsPerInch / 72.0; }
constexpr double twipsToUnits(double twips) { return twips * kUnitsPerInch / 1440.0; }

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    // From 0xRRGGBB.
    static constexpr Color Rgb(std::uint32_t rgb) {
        return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb)};
    }
    constexpr std::uint32_t rgb() const { return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// The named colours of the layouts (the system's own palette).
namespace colors {
inline constexpr Color Black = Color::Rgb(0x000000);
inline constexpr Color White = Color::Rgb(0xFFFFFF);
inline constexpr Color Gray = Color::Rgb(0x808080);
inline constexpr Color Silver = Color::Rgb(0xC0C0C0);
inline constexpr Color Teal = Color::Rgb(0x008080);
inline constexpr Color Red = Color::Rgb(0xFF0000);
inline constexpr Color WindowText = Black;
}  // namespace colors

struct FontSpec {
    std::string family = "Arial";
    double height = 12;  // character height, layout units
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Color color = colors::Black;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

namespace frame {
inline constexpr std::uint8_t Left = 1;
inline constexpr std::uint8_t Top = 2;
inline constexpr std::uint8_t Right = 4;
inline constexpr std::uint8_t Bottom = 8;
inline constexpr std::uint8_t All = Left | Top | Right | Bottom;
}  // namespace frame

// Lines drawn on the sides of an object's rectangle; a colour without lines draws nothing.
struct Frame {
    std::uint8_t lines = 0;  // frame:: bits
    Color color = colors::Black;
    double width = 0.5;
    friend bool operator==(const Frame&, const Frame&) = default;
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Center, Bottom };
enum class GradientStyle : std::uint8_t { Horizontal, Vertical };
enum class Orientation : std::uint8_t { Portrait, Landscape };

}  // namespace printing::engine
