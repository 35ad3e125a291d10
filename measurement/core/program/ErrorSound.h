#pragma once
// The error sound that input fields play when they refuse a key.

#include <string>

#include "measurement/core/common/ErrorSoundOutput.h"
#include "measurement/core/program/ProgramContext.h"

namespace measurement {

// Sets ctx.ErrorSoundPath: "Error.wav"; the program's "Sound/Error.wav" when that folder
// exists; the user's sound scheme value when the scheme key exists (even an empty value).
void setErrorSoundPath(ProgramContext& ctx);

// Sets ctx.WaveDevicePresent from the system's wave output devices.
void CheckWaveDevice(ProgramContext& ctx);

// Plays the error sound through ctx.SoundOutput when the Sound setting is on: the file,
// or the default beep for a missing file of the program folder; without a wave device
// three falling tones.
void PlayErrorSound(const ProgramContext& ctx);

// Plays files through the sound layer; leaves the beep and the tones to the windows.
class SoundLayerOutput : public ErrorSoundOutput {
public:
    void playFile(const std::string& path) override;
    void defaultBeep() override {}
    void tone(int, int) override {}
};

}  // namespace measurement
