/*
 * Removes every LC_ALL entry from the given environment and appends the tool locale.
 * toolEnvironment starts from this process's environ. Other locale variables such as LANG remain,
 * but LC_ALL overrides them.
 */
#include "tests/support/ToolLocale.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace testsupport {

std::vector<std::string> withToolLocale(std::vector<std::string> env) {
    std::erase_if(env, [](const std::string& e) { return e.starts_with("LC_ALL="); });
    env.emplace_back(kToolLocale);
    return env;
}

std::vector<std::string> toolEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    return withToolLocale(std::move(env));
}

}  // namespace testsupport
