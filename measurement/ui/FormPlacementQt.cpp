/*
 * Connects Qt windows to the placement rules. Restoring reads the window's geometry and its screen
 * size, lets restoreFormPlacementRule decide, then applies the size, the position and the show
 * mode. Saving reports the show mode and the normal-state rectangle for one slot of the state
 * image.
 */
#include "measurement/ui/FormPlacementQt.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "measurement/core/windows/FormPlacement.h"

namespace measurement {

namespace {

// Uses the form's screen, or else the primary screen; with neither, the rule receives 0 by 0.
QSize screenSize(const QWidget& form) {
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(0, 0);
}

}  // namespace

void RestoreFormPlacement(QWidget& form, const StateImage& state, int slot, bool restoreSize) {
    const QSize screen = screenSize(form);
    const FormGeometry now{form.x(), form.y(), form.width(), form.height()};
    const FormPlacement p = restoreFormPlacementRule(state, slot, restoreSize, now, screen.width(), screen.height());
    if (p.applyGeometry) {
        // Resizes only when the rule's size differs from the current one; the move always follows
        // whenever the geometry applies.
        if (p.geometry.width != now.width || p.geometry.height != now.height)
            form.resize(p.geometry.width, p.geometry.height);
        form.move(p.geometry.left, p.geometry.top);
    }
    // The modes are ORed into the existing window state, so its other flags stay set.
    if (p.mode == WindowShowMode::Maximized) form.setWindowState(form.windowState() | Qt::WindowMaximized);
    if (p.mode == WindowShowMode::Minimized) form.setWindowState(form.windowState() | Qt::WindowMinimized);
}

void SaveFormPlacement(const QWidget& form, StateImage& state, int slot) {
    WindowShowMode mode = WindowShowMode::Normal;
    if (form.isMaximized()) mode = WindowShowMode::Maximized;
    if (form.isMinimized()) mode = WindowShowMode::Minimized;
    // A maximized or minimized window keeps its normal place for the next start.
    const QRect r = mode == WindowShowMode::Normal ? form.geometry() : form.normalGeometry();
    // In normal state pos() is used, which includes the window frame; in the other modes the
    // position is the normal geometry's corner.
    const QPoint pos = mode == WindowShowMode::Normal ? form.pos() : r.topLeft();
    saveFormPlacementRule(state, slot, {pos.x(), pos.y(), r.width(), r.height()}, mode);
}

}  // namespace measurement
