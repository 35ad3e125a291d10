/*
 * Tests the sound helpers. A wave output device counts as present when a line of the given PCM
 * list names a playback stream. Asynchronous playback runs "aplay -q" with the file through PATH.
 * The playback tests put a script named aplay first on PATH, and it writes its arguments, one per
 * line, into a FIFO. Reading that FIFO waits until the script has run, with no sleeps.
 */
#include "platform/Sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using testsupport::ScopedEnv;
using testsupport::TempDir;

TEST(Sound, WaveDeviceExistsWhenThePcmListHasAPlaybackStream) {
    TempDir dir;
    struct Case {
        const char* list;
        bool present;
    } cases[] = {
        {"00-00: ALC892 Analog : ALC892 Analog : playback 1 : capture 1\n", true},
        {"00-00: ALC892 Analog : ALC892 Analog : capture 1\n01-03: HDMI 0 : HDMI 0 : playback 1\n", true},
        {"00-00: USB Audio : USB Audio : capture 1\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::ofstream(dir.file("pcm"), std::ios::binary | std::ios::trunc) << c.list;
        // The second case passes because a playback line anywhere in the list is enough, even
        // after a capture-only line. An empty list has no such line.
        EXPECT_EQ(platform::waveOutputDevicePresent(dir.file("pcm")), c.present) << c.list;
    }
    EXPECT_FALSE(platform::waveOutputDevicePresent(dir.file("missing")));
}

namespace {

// A stand-in player on PATH that writes its arguments into a FIFO; reading the FIFO waits
// for the player without any timing.
std::string installFakePlayer(const TempDir& dir) {
    const std::string fifo = dir.file("args.fifo");
    // Each TempDir is fresh, so mkfifo should not find the name already taken.
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string script = dir.file("aplay");
    // The script's redirect opens the FIFO for writing and blocks until readAll opens it for
    // reading. Its exit then closes the FIFO and ends the read.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << fifo << "'\n";
    ::chmod(script.c_str(), 0700);
    return fifo;
}

std::string readAll(const std::string& fifo) {
    // Opening the FIFO read-only blocks until the player opens it. The loop reads until end of
    // file, when the writer closes it.
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

}  // namespace

TEST(Sound, PlaysThroughAplayWithTheFileAsOneArgument) {
    TempDir dir;
    const std::string fifo = installFakePlayer(dir);
    // The temporary folder comes first, so its aplay is found before any system one.
    ScopedEnv path("PATH", (dir.path() + ":/usr/bin:/bin").c_str());

    ASSERT_TRUE(platform::playSoundFileAsync("/звуки/my error.wav"));
    // The space in the path must not split it: the path arrives as a single argument.
    EXPECT_EQ(readAll(fifo), "-q\n/звуки/my error.wav\n");

    // A name that would read as an option is given as a path.
    ASSERT_TRUE(platform::playSoundFileAsync("-x.wav"));
    // A name starting with '-' is passed with a "./" prefix so the player does not read it as an
    // option.
    EXPECT_EQ(readAll(fifo), "-q\n./-x.wav\n");
}

TEST(Sound, NoPlayerIsAFailureNotACrash) {
    TempDir dir;
    // With only the empty folder on PATH there is no player, so starting one fails and returns
    // false instead of crashing.
    ScopedEnv path("PATH", dir.path().c_str());
    EXPECT_FALSE(platform::playSoundFileAsync("Error.wav"));
    EXPECT_FALSE(platform::playSoundFileAsync(""));
}
