#include "measurement/core/program/CommandLine.h"

#include "base/TextUtil.h"

namespace measurement {

namespace {
constexpr std::string_view kIndex = "/N=", kPath = "/F=", kAfter = "/R", kAdditional = "/A";
}  // namespace

RunRequest parseRunRequest(const std::vector<std::string>& args) {
    RunRequest request;
    // No option holds a blank, so searching argument by argument finds what a search of
    // the joined line finds. The options are the arguments before the one holding "/F="
    // and that argument's start.
    std::vector<std::string_view> options;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::size_t pathAt = args[k].find(kPath);
        options.push_back(std::string_view(args[k]).substr(0, pathAt));
        if (pathAt == std::string::npos) continue;
        request.automatic = true;
        request.chromPath = args[k].substr(pathAt + kPath.size());
        for (std::size_t rest = k + 1; rest < args.size(); ++rest)
            request.chromPath += ' ' + args[rest];
        break;
    }

    const auto found = [&](std::string_view option) {
        for (const std::string_view o : options)
            if (o.find(option) != std::string_view::npos) return true;
        return false;
    };
    for (const std::string_view o : options) {
        const std::size_t at = o.find(kIndex);
        if (at == std::string_view::npos) continue;
        // Only the first "/N=" counts; at the end of its argument a blank follows it.
        if (at + kIndex.size() < o.size()) {
            const char digit = o[at + kIndex.size()];
            if (digit >= '0' && digit <= '7') request.instrumentIndex = digit - '0';
        }
        break;
    }
    request.afterAnalysis = request.automatic && found(kAfter);
    request.additionalAnalysis = request.afterAnalysis && found(kAdditional);
    return request;
}

std::string calcPathOf(std::string_view chromPath) {
    // The station names ".chr3" files; the calculation works on the ".chr" name.
    if (base::utf8Length(base::extensionOf(chromPath)) > 4)
        return base::utf8Left(chromPath, base::utf8Length(chromPath) - 1);
    return std::string(chromPath);
}

void applyRunRequest(ProgramContext& ctx, const RunRequest& request) {
    if (request.instrumentIndex) ctx.InstrumentIndex = *request.instrumentIndex;
    ctx.AutoMode = request.automatic;
    ctx.AfterAnalysis = request.afterAnalysis;
    ctx.AdditionalAnalysis = request.additionalAnalysis;
    if (request.automatic) {
        ctx.ChromPaths = {request.chromPath, "", ""};
        ctx.CalcPaths = {calcPathOf(request.chromPath), "", ""};
    }
}

}  // namespace measurement
