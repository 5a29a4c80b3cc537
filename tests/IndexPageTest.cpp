#include "indexpage/IndexPage.h"

#include <gtest/gtest.h>

using namespace sarnaby::indexpage;

TEST(IndexPageTest, PathsAndTitlesOfADirectory) {
    EXPECT_EQ(IndexPathOf("/home/web"), "/home/web/_dir.htm");
    EXPECT_EQ(IndexPathOf("/"), "/_dir.htm");
    EXPECT_EQ(IndexTitleOf("/home/web/Docs"), "Sarnaby: Docs");
    EXPECT_EQ(IndexTitleOf("/"), "Sarnaby: /");
}
