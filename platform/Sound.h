#pragma once
// Sounds: a WAV file is played by starting "aplay -q FILE" (alsa-utils) without waiting,
// never through a shell; a wave output device exists when the ALSA PCM list has a
// playback stream.

#include <string>

namespace platform {

// Starts the player on the file and returns at once. False when the player could not be
// started; whether the file itself can be played is the player's business (it stays silent).
bool playSoundFileAsync(const std::string& path);

// True when the PCM list (normally /proc/asound/pcm) names at least one playback stream.
bool waveOutputDevicePresent(const std::string& pcmListPath = "/proc/asound/pcm");

}  // namespace platform
