#include "platform/Registry.h"

#include <cstdlib>
#include <vector>

#include "platform/FileHandle.h"

namespace platform {

namespace {
// A default value is a path or a short text; anything larger is not one of ours.
constexpr std::size_t kMaxValueBytes = 64 * 1024;
}  // namespace

std::string registryRoot() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string config;
    if (xdg && *xdg) {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return {};
        config = std::string(home) + "/.config";
    }
    if (config.back() != '/') config += '/';
    return config + "registry/";
}

std::string registryKeyFolder(std::string_view key) {
    const std::string root = registryRoot();
    if (root.empty()) return {};
    std::string rel;
    rel.reserve(key.size());
    for (char c : key)
        rel += (c == '\\') ? '/' : c;
    while (!rel.empty() && rel.front() == '/')
        rel.erase(0, 1);
    while (!rel.empty() && rel.back() == '/')
        rel.pop_back();
    return root + rel;
}

bool registryKeyExists(std::string_view key) {
    const std::string folder = registryKeyFolder(key);
    return !folder.empty() && folderExists(folder);
}

bool readRegistryDefaultValue(std::string_view key, std::string& value) {
    if (!registryKeyExists(key)) return false;
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(registryKeyFolder(key) + "/default", bytes, kMaxValueBytes)) return false;
    std::string text(bytes.begin(), bytes.end());
    // A value written with echo carries a line end that no path or name contains.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    value = std::move(text);
    return true;
}

}  // namespace platform
