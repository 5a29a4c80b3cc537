#include "console/Console.h"

#include "console/ConsoleArgs.h"
#include "console/ConsoleBatch.h"
#include "console/ConsoleOutput.h"

#include "base/Messages.h"
#include "base/Version.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace sarnaby::console {

namespace Msg = base::Msg;
using base::GetMsg;

namespace {

// The help: the usage lines, what the program does, its options and its exit statuses.
std::string UsageText() {
    return GetMsg(Msg::UsageSynopsis) + GetMsg(Msg::UsageDescription) + "\n" +
           GetMsg(Msg::UsageOptions) + "\n" + GetMsg(Msg::UsageExitStatus);
}

int RunParsedConsole(const ConsoleArgs& Parsed, OutputCheck& Output) {
    if (!Parsed.UsageError.empty()) {
        // The reason alone, as GNU programs give it: the help would bury it.
        WarnOnConsole(OneLine(Parsed.UsageError));
        std::fprintf(stderr, "%s\n", GetMsg(Msg::TryHelp, "sarnaby").c_str());
        return ExitUsage;
    }
    if (Parsed.Help) {
        std::fputs(UsageText().c_str(), stdout);
        return ExitOk;
    }
    if (Parsed.Version) {
        PrintLine(GetMsg(Msg::VersionLine, ProgramVersion));
        return ExitOk;
    }
    if (Parsed.ClearPageCache && !ClearPageCache()) {
        return ExitFailed;
    }
    // --remove -o DIR alone removes the whole output.
    const bool removesOutput = Parsed.Remove && !Parsed.OutputDir.empty();
    return Parsed.Params.empty() && !removesOutput ? ExitOk : RunBatchOnConsole(Parsed, Output);
}

// An argument that getopt_long takes for an option: "-" alone is a parameter.
bool IsOption(std::string_view Arg) {
    return Arg.size() > 1 && Arg.starts_with('-') && Arg != EndOfOptions;
}

} // namespace

bool WantsConsole(const std::vector<std::string>& Args) {
    const auto end = std::find(Args.begin(), Args.end(), EndOfOptions);
    return std::any_of(Args.begin(), end, IsOption);
}

std::vector<std::string> WindowParams(const std::vector<std::string>& Args) {
    return ParseArgs(Args).Params;
}

int RunConsole(const std::vector<std::string>& Args) {
    OutputCheck output;
    return output.Checked(RunParsedConsole(ParseArgs(Args), output));
}

} // namespace sarnaby::console
