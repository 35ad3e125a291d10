/*
 * Turns a window placement slot of the state record into where a form is shown, and stores a
 * form's placement back into the slot. Restore and save use the same five slot fields, and the
 * mode byte that save writes is the WindowShowMode value that restore reads.
 */
#include "measurement/core/windows/FormPlacement.h"

#include <algorithm>

namespace measurement {

namespace {

// Example: on a 1024x768 screen a 400x300 form gets left 312 and top 234.
FormGeometry centred(FormGeometry form, int screenWidth, int screenHeight) {
    // Integer division truncates toward zero, as the rule asks; a form larger than the
    // screen goes to its top-left corner.
    form.top = std::max(0, (screenHeight - form.height) / 2);
    form.left = std::max(0, (screenWidth - form.width) / 2);
    return form;
}

}  // namespace

FormPlacement restoreFormPlacementRule(const StateImage& state, int slot, bool restoreSize, FormGeometry form,
                                       int screenWidth, int screenHeight) {
    FormPlacement out;
    const std::uint8_t mode = state.WindowMode(slot);
    // Maximized or minimized: the form's own geometry is returned unchanged and is not applied.
    if (mode == 1 || mode == 2) {
        out.mode = mode == 1 ? WindowShowMode::Maximized : WindowShowMode::Minimized;
        out.applyGeometry = false;
        out.geometry = form;
        return out;
    }
    if (mode != 0) {
        // An unknown mode: the form stays where the window system put it.
        out.applyGeometry = false;
        out.geometry = form;
        return out;
    }
    const std::int32_t top = state.WindowTop(slot);
    const std::int32_t left = state.WindowLeft(slot);
    // Zero in either coordinate counts as nothing stored. A position past the right or bottom edge
    // of the screen is refused and the form is centred, but a negative coordinate passes.
    if (top == 0 || left == 0 || screenWidth < left || screenHeight < top) {
        out.geometry = centred(form, screenWidth, screenHeight);
        return out;
    }
    form.top = top;
    form.left = left;
    // The size is taken only when both stored dimensions are non-zero, and each is cut to the
    // screen: a stored width of 1600 on a 1280-wide screen gives 1280.
    if (restoreSize && state.WindowHeight(slot) != 0 && state.WindowWidth(slot) != 0) {
        form.height = std::min<std::int32_t>(state.WindowHeight(slot), screenHeight);
        form.width = std::min<std::int32_t>(state.WindowWidth(slot), screenWidth);
    }
    out.geometry = form;
    return out;
}

// All five fields are written whatever the mode. Restore ignores the stored position and size when
// the mode is 1 or 2.
void saveFormPlacementRule(StateImage& state, int slot, FormGeometry form, WindowShowMode mode) {
    state.setWindowTop(slot, form.top);
    state.setWindowLeft(slot, form.left);
    state.setWindowHeight(slot, form.height);
    state.setWindowWidth(slot, form.width);
    state.setWindowMode(slot, static_cast<std::uint8_t>(mode));
}

}  // namespace measurement
