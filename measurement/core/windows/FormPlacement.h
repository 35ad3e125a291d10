#pragma once
// Window positions kept in the state record's placement slots: slot 0 the main window,
// 1 the settings dialog, 2 the About window.

#include <cstdint>

#include "measurement/core/files/StateImage.h"

namespace measurement {

inline constexpr int kPlacementMain = 0;
inline constexpr int kPlacementSettings = 1;
inline constexpr int kPlacementAbout = 2;

enum class WindowShowMode : std::uint8_t { Normal = 0, Maximized = 1, Minimized = 2 };

struct FormGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct FormPlacement {
    FormGeometry geometry;  // applied only in normal mode
    WindowShowMode mode = WindowShowMode::Normal;
    bool applyGeometry = true;
};

// Where a form goes from its slot: a stored position with both coordinates non-zero and
// inside the screen is taken (with the stored size, cut to the screen, when asked for);
// otherwise the form is centred at its own size. Mode 1 and 2 leave the geometry alone.
FormPlacement restoreFormPlacementRule(const StateImage& state, int slot, bool restoreSize, FormGeometry form,
                                       int screenWidth, int screenHeight);

// Stores position, size and mode into the slot.
void saveFormPlacementRule(StateImage& state, int slot, FormGeometry form, WindowShowMode mode);

}  // namespace measurement
