/*
 * Forwards each report within the call that makes it and stores nothing: failures go through
 * ShowFailure, the page changes to whatever CurrentFrontEnd() returns at that call.
 */
#include "scan/FrontEndReporter.h"

#include "base/ErrorReport.h"

namespace sarnaby::scan {

using base::CurrentFrontEnd, base::Failure, base::PlannedChange, base::ShowFailure;

void FrontEndReporter::ReportFailure(const Failure& Failed) {
    ShowFailure(Failed);
}

void FrontEndReporter::ReportPlannedChange(PlannedChange Change, const std::string& Path) {
    CurrentFrontEnd().ShowPlannedChange(Change, Path);
}

void FrontEndReporter::ReportChangedIndexPage(const std::string& Path) {
    CurrentFrontEnd().ShowChangedIndexPage(Path);
}

void FrontEndReporter::ReportKeptIndexPage(const std::string& Path) {
    CurrentFrontEnd().ShowKeptIndexPage(Path);
}

} // namespace sarnaby::scan
