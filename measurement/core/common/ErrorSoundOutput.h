#pragma once

#include <string>

namespace measurement {

// Error sound output. Playing a file is the sound layer's; the beep and the speaker tones
// belong to the windows (the display's bell), and automatic mode makes no sound.
class ErrorSoundOutput {
public:
    virtual ~ErrorSoundOutput() = default;
    virtual void playFile(const std::string& path) = 0;
    virtual void defaultBeep() = 0;
    virtual void tone(int frequencyHz, int durationMs) = 0;
};

}  // namespace measurement
