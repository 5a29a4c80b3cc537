/*
 * Holds the pointer through which the core reaches its front end; it starts at a quiet default
 * that prints error reports and ignores the rest, so CurrentFrontEnd has an object to return
 * before one is installed.
 */
#include "base/FrontEnd.h"

#include "base/Messages.h"

#include <cstdio>

namespace sarnaby::base {

namespace {

class QuietFrontEnd final : public FrontEnd {
  public:
    void PollUserInput() override {}
    void ShowWalkedDirectory(const std::string&) override {}
    void ShowFoundCount(int) override {}
    void ShowRunMode(RunMode) override {}
    void ShowResult(const std::string&, const std::string&, const RunCounts&) override {}
    void ShowErrorReport(const std::string& caption, const std::string& body) override {
        std::fprintf(stderr, "%s\n", GetMsg(Msg::ReportLine, caption, body).c_str());
    }
};

QuietFrontEnd DefaultFrontEnd;
FrontEnd* Installed = &DefaultFrontEnd;

} // namespace

// The pointer is kept, not owned: frontEnd must outlive its installation.
void InstallFrontEnd(FrontEnd* frontEnd) {
    Installed = frontEnd ? frontEnd : &DefaultFrontEnd;
}

FrontEnd& CurrentFrontEnd() {
    return *Installed;
}

} // namespace sarnaby::base
