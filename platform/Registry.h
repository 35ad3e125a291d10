#pragma once
// Read-only registry of the current user. A key is a folder under
// ${XDG_CONFIG_HOME:-$HOME/.config}/registry/ with '\' turned into '/'; a key's default
// (unnamed) value is the UTF-8 text of the file "default" in its folder.

#include <string>
#include <string_view>

namespace platform {

// The registry root with a trailing '/', or empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string registryRoot();

// The folder of a key such as "AppEvents\Schemes\Apps\VentrixWin", or empty without a root.
std::string registryKeyFolder(std::string_view key);

bool registryKeyExists(std::string_view key);

// Reads the default value of an existing key. False when the key or its value is absent or
// unreadable; an empty value is a value. One trailing line end is not part of the value.
bool readRegistryDefaultValue(std::string_view key, std::string& value);

}  // namespace platform
