#pragma once
// A job's errors, shown in an error box where a person can answer it.

#include <string_view>

#include "printing/app/PrintJobLoader.h"

namespace printing {

// Whether a window of this program can be seen and answered: never on the offscreen or
// minimal platform, and never without the display the platform needs (DISPLAY for X,
// WAYLAND_DISPLAY for Wayland, either when no platform is named). A box shown where nobody
// can answer it would keep the program alive for ever.
bool personCanAnswer(std::string_view qpaPlatform, std::string_view display, std::string_view waylandDisplay);
// The same from this process's environment (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY).
bool personCanAnswerHere();

class ErrorBox final : public LoadErrorSink {
public:
    explicit ErrorBox(bool personCanAnswer) : personCanAnswer_(personCanAnswer) {}
    // The box where a person can answer it; otherwise one line on the standard error.
    void showLoadError(const std::string& text) override;

private:
    bool personCanAnswer_;
};

}  // namespace printing
