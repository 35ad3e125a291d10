#include "measurement/core/program/CommandLine.h"

#include "base/TextUtil.h"

namespace measurement {

std::string JoinCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) line += ' ';
        line += args[i];
    }
    return line;
}

std::string JoinCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return JoinCommandLine(args);
}

std::string CalcPathOf(std::string_view chromPath) {
    // The station names ".chr3" files; the calculation works on the ".chr" name.
    if (base::utf8Length(base::extensionOf(chromPath)) > 4)
        return base::utf8Left(chromPath, base::utf8Length(chromPath) - 1);
    return std::string(chromPath);
}

void ParseCommandLine(ProgramContext& ctx) {
    const std::string& line = ctx.CommandLineText;
    if (line.empty()) return;

    constexpr std::string_view kIndex = "/N=", kPath = "/F=", kAfter = "/R", kAdditional = "/A";
    const std::size_t pathAt = line.find(kPath);
    const std::string_view options = std::string_view(line).substr(0, pathAt);

    const std::size_t indexAt = options.find(kIndex);
    if (indexAt != std::string_view::npos && indexAt + kIndex.size() < options.size()) {
        const char digit = options[indexAt + kIndex.size()];
        if (digit >= '0' && digit <= '7') ctx.InstrumentIndex = digit - '0';
    }

    if (pathAt != std::string::npos) {
        const std::string path = line.substr(pathAt + kPath.size());
        ctx.ChromPaths = {path, "", ""};
        ctx.CalcPaths = {CalcPathOf(path), "", ""};
        ctx.AutoMode = true;
    }

    if (ctx.AutoMode && options.find(kAfter) != std::string_view::npos) ctx.AfterAnalysis = true;
    if (ctx.AfterAnalysis && options.find(kAdditional) != std::string_view::npos) ctx.AdditionalAnalysis = true;
}

}  // namespace measurement
