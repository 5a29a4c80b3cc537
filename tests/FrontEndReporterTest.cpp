#include "scan/FrontEndReporter.h"

#include "support/RecordingFrontEnd.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <utility>

using namespace sarnaby::scan;
using sarnaby::base::PathFailure, sarnaby::base::PlannedChange;
using sarnaby::test::RecordingFrontEnd;

// What a stage below the walk says reaches the front end installed when it is said, not the one
// of when the run was made: the watch puts its own in front of the console's for a while.
TEST(FrontEndReporterTest, TellsTheFrontEndInstalledAtTheMomentOfEachReport) {
    FrontEndReporter reports;
    const RecordingFrontEnd frontEnd;
    reports.ReportPlannedChange(PlannedChange::Delete, "/a/_dir.htm");
    reports.ReportKeptIndexPage("/b/_dir.htm");
    reports.ReportFailure(PathFailure("4", "Error: Update directory ", "/c/_dir.htm", ENOENT));

    EXPECT_EQ(frontEnd.Planned, (std::vector<std::pair<PlannedChange, std::string>>{
                                    {PlannedChange::Delete, "/a/_dir.htm"}}));
    EXPECT_EQ(frontEnd.KeptIndexPages, std::vector<std::string>{"/b/_dir.htm"});
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 4");
    EXPECT_EQ(frontEnd.Errors[0].Body,
              "Error: Update directory /c/_dir.htm: No such file or directory");
}
