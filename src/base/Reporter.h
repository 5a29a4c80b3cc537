// What a stage below scan has to say while it works, said to the run that called it, never to
// the front end: the run's reporter (scan's FrontEndReporter) hands it on. A failure that ends
// a stage's work is returned instead (Failure.h); one that the stage goes on after is told here
// at once, so that the reports keep their order.
#pragma once

#include "base/Failure.h"
#include "base/FrontEnd.h"

#include <string>
#include <vector>

namespace sarnaby::base {

class Reporter {
  public:
    virtual ~Reporter() = default;

    // A failure after which the stage goes on (a child page left without its up row).
    virtual void ReportFailure(const Failure& Failed) = 0;
    // In a dry run, what the run would do to the file at Path.
    virtual void ReportPlannedChange(PlannedChange Change, const std::string& Path) = 0;
    // An index page at Path written, rewritten or deleted (never in a dry run).
    virtual void ReportChangedIndexPage(const std::string& Path) = 0;
    // An index page of the user's own at Path, kept in place of the program's.
    virtual void ReportKeptIndexPage(const std::string& Path) = 0;

    // Each of Failures, in order, as ReportFailure.
    void ReportFailures(const std::vector<Failure>& Failures) {
        for (const Failure& failed : Failures) {
            ReportFailure(failed);
        }
    }
};

} // namespace sarnaby::base
