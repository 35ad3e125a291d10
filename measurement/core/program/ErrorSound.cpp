#include "measurement/core/program/ErrorSound.h"

#include "measurement/core/common/ProgramTexts.h"
#include "platform/FileHandle.h"
#include "platform/Registry.h"
#include "platform/Sound.h"

namespace measurement {

void setErrorSoundPath(ProgramContext& ctx) {
    ctx.ErrorSoundPath = std::string(texts::kErrorSoundFile);
    const std::string soundFolder = ctx.ExeFolder + std::string(texts::kSoundFolder);
    if (platform::folderExists(soundFolder))
        ctx.ErrorSoundPath = soundFolder + "/" + std::string(texts::kErrorSoundFile);

    const std::string schemeKey(texts::kSoundSchemeKey);
    std::string value;
    if (platform::registryKeyExists(schemeKey) &&
        platform::readRegistryDefaultValue(schemeKey + std::string(texts::kSoundSchemeSubKey), value))
        ctx.ErrorSoundPath = value;
}

void CheckWaveDevice(ProgramContext& ctx) { ctx.WaveDevicePresent = platform::waveOutputDevicePresent(); }

void PlayErrorSound(const ProgramContext& ctx) {
    if (!ctx.SoundOutput || !ctx.StateImage || !ctx.StateImage->Sound()) return;
    ErrorSoundOutput& out = *ctx.SoundOutput;
    if (!ctx.WaveDevicePresent) {
        for (int hz : {2300, 1150, 575})
            out.tone(hz, 60);
        return;
    }
    // A sound of our own folder that is missing gets the default beep; any other path is
    // handed to the player, which stays silent when it cannot play it.
    if (ctx.ErrorSoundPath.find(ctx.ExeFolder) != std::string::npos && !platform::fileExists(ctx.ErrorSoundPath))
        out.defaultBeep();
    else
        out.playFile(ctx.ErrorSoundPath);
}

void SoundLayerOutput::playFile(const std::string& path) { platform::playSoundFileAsync(path); }

}  // namespace measurement
