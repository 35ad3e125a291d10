// Writes the seed method files of the method engine's fuzzer into the folder given.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/MethodBuilder.h"

using testsupport::MethodComponentSpec;
using testsupport::MethodLayoutSpec;
using testsupport::MethodSpec;

namespace {

// Builds the same method for whichever layout is passed, so the three layout seeds differ only in
// layout. The first component has channel 1 and three points, each with values {0, 120.5}, plus
// one calibration entry. The second has only a name. There is a single group.
MethodSpec twoComponents(MethodLayoutSpec layout) {
    MethodSpec s;
    s.layout = layout;
    MethodComponentSpec a;
    a.name = "Метан";
    a.channel = 1;
    a.points.resize(3);
    for (auto& p : a.points)
        p.values = {0, 120.5};
    a.calibrations.push_back({1, {2.0, 1.0}, {0.5, 0.0}});
    MethodComponentSpec b;
    b.name = "Азот";
    s.components = {a, b};
    s.groups.push_back({"Группа", 2, {}});
    return s;
}

}  // namespace

// Takes exactly one argument, the corpus folder. Exits with 2 on wrong usage and 1 at the first
// build that throws.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, MethodSpec>> seeds;
    seeds.emplace_back("current", twoComponents(MethodLayoutSpec::current()));
    seeds.emplace_back("older", twoComponents(MethodLayoutSpec::older()));
    seeds.emplace_back("newer", twoComponents(MethodLayoutSpec::newer()));
    // A default MethodSpec, with no components and no groups, gives the engine an image that has
    // nothing to locate.
    seeds.emplace_back("empty", MethodSpec{});

    const std::string folder = std::string(argv[1]) + "/";
    for (const auto& [name, spec] : seeds) {
        // MethodBuilder reports failure by throwing. The message is printed, and the remaining
        // seeds are skipped.
        try {
            testsupport::MethodBuilder(spec).write(folder + "seed_" + name + ".met");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
            return 1;
        }
    }
    return 0;
}
