/*
 * Decides, from the Qt platform name and the display variables, whether a window can be answered
 * here, and sends a load error either to a critical message box or, where nobody could answer one,
 * to one line on the standard error.
 */
#include "printing/app/ErrorBox.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "printing/job/PrintingTexts.h"
#include "qtsupport/QtText.h"

namespace printing {

namespace {

std::string_view env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

}  // namespace

// The first match decides: "xcb" with an empty DISPLAY gives false whatever WAYLAND_DISPLAY holds,
// and a platform not listed here, such as "eglfs", gives true with both variables empty.
bool personCanAnswer(std::string_view qpaPlatform, std::string_view display, std::string_view waylandDisplay) {
    // The platform's name comes before any of its options ("offscreen:fontengine=...").
    const std::string_view platform = qpaPlatform.substr(0, qpaPlatform.find(':'));
    if (platform == "offscreen" || platform == "minimal") return false;
    if (platform.starts_with("xcb")) return !display.empty();
    if (platform.starts_with("wayland")) return !waylandDisplay.empty();
    if (platform.empty()) return !display.empty() || !waylandDisplay.empty();
    return true;  // a platform that draws on its own screen (eglfs, linuxfb, vnc)
}

bool personCanAnswerHere() { return personCanAnswer(env("QT_QPA_PLATFORM"), env("DISPLAY"), env("WAYLAND_DISPLAY")); }

void ErrorBox::showLoadError(const std::string& text) {
    const std::string_view caption = texts::kCaptionError;
    if (!personCanAnswer_) {
        // The caption is a string_view with no promise of a closing null, so its length goes to
        // printf through "%.*s".
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(caption.size()), caption.data(), text.c_str());
        return;
    }
    QMessageBox::critical(nullptr, qtsupport::qs(caption), qtsupport::qs(text));
}

}  // namespace printing
