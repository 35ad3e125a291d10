/*
 * Tests the registry kept as files. The root is $XDG_CONFIG_HOME/registry/ when that is set and
 * non-empty, otherwise $HOME/.config/registry/, and empty when neither is set. A
 * backslash-separated key maps to nested folders under the root. A key's default value is the file
 * "default" inside its folder, read as text with one trailing LF or CRLF removed.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

// Writes the text exactly as given, creating any missing folders first.
void writeValue(const std::string& folder, const std::string& text) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/default", std::ios::binary) << text;
}

}  // namespace

TEST(Registry, RootFollowsXdgConfigHomeThenHome) {
    TempDir dir;
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", (dir.path() + "cfg").c_str());
        EXPECT_EQ(platform::registryRoot(), dir.path() + "cfg/registry/");
    }
    {
        // An empty XDG_CONFIG_HOME counts as unset, so HOME decides.
        ScopedEnv xdg("XDG_CONFIG_HOME", "");
        ScopedEnv home("HOME", (dir.path() + "home").c_str());
        EXPECT_EQ(platform::registryRoot(), dir.path() + "home/.config/registry/");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        // With no root at all, no key is found.
        EXPECT_EQ(platform::registryRoot(), "");
        EXPECT_FALSE(platform::registryKeyExists("AppEvents"));
    }
}

TEST(Registry, KeysAreFoldersAndDefaultValuesAreFiles) {
    TempDir dir;
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    // Each backslash in the key becomes a folder level.
    const std::string key = "AppEvents\\Schemes\\Apps\\VentrixWin";
    const std::string sub = key + "\\VentrixError\\.current";
    std::string value = "unchanged";

    EXPECT_FALSE(platform::registryKeyExists(key));
    EXPECT_FALSE(platform::readRegistryDefaultValue(sub, value));

    std::filesystem::create_directories(dir.path() +
                                        "registry/AppEvents/Schemes/Apps/VentrixWin/VentrixError/.current");
    EXPECT_TRUE(platform::registryKeyExists(key));
    EXPECT_TRUE(platform::registryKeyExists(sub));
    // A key folder with no "default" file is not a value. The read fails and leaves the caller's
    // string as it was.
    EXPECT_FALSE(platform::readRegistryDefaultValue(sub, value)) << "a key without a default value";
    EXPECT_EQ(value, "unchanged");

    const std::string folder = dir.path() + "registry/AppEvents/Schemes/Apps/VentrixWin/VentrixError/.current";
    struct Case {
        std::string stored, expected;
    } cases[] = {
        {"/home/лаборант/звуки/ошибка.wav", "/home/лаборант/звуки/ошибка.wav"},
        {"/snd/error.wav\n", "/snd/error.wav"},
        {"/snd/error.wav\r\n", "/snd/error.wav"},
        {"", ""},
        {"with blank .wav", "with blank .wav"},
    };
    // Every case rewrites the same file. An empty file is a successful read of an empty string,
    // unlike a missing file. Non-ASCII bytes pass through unchanged.
    for (const Case& c : cases) {
        writeValue(folder, c.stored);
        ASSERT_TRUE(platform::readRegistryDefaultValue(sub, value)) << c.stored;
        EXPECT_EQ(value, c.expected);
    }
}
