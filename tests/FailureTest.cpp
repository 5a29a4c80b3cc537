#include "base/Failure.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

using namespace sarnaby::base;

// The body of a report is made from the failure alone, byte for byte as the reports have always
// read: the reason after ": " only when there is one.
TEST(FailureTest, TheReportBodyIsTextPathAndReasonWhenThereIsOne) {
    struct Case {
        Failure Failed;
        std::string Body;
    };
    const Case cases[] = {
        {PathFailure("21", "Error: Create index ", "/a/_dir.htm", EACCES),
         "Error: Create index /a/_dir.htm: Permission denied"},
        {PathFailure("21", "Error: Create index ", "/a/_dir.htm", 0),
         "Error: Create index /a/_dir.htm"},
        {{.Code = "59", .Text = "Error: Return to ", .Path = "/a", .Reason = "replaced"},
         "Error: Return to /a: replaced"},
        {{.Code = "11", .Text = "Error"}, "Error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailureText(c.Failed), c.Body) << c.Body;
    }
}
