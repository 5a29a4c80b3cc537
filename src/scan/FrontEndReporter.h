// The reporter a run gives the stages below scan: it hands what they say to the front end
// installed at the moment, so a front end put in front for a while (the watch's) hears it too.
#pragma once

#include "base/Reporter.h"

namespace sarnaby::scan {

class FrontEndReporter final : public base::Reporter {
  public:
    void ReportFailure(const base::Failure& Failed) override;
    void ReportPlannedChange(base::PlannedChange Change, const std::string& Path) override;
    void ReportChangedIndexPage(const std::string& Path) override;
    void ReportKeptIndexPage(const std::string& Path) override;
};

} // namespace sarnaby::scan
