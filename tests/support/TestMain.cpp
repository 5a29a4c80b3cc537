// The main of the unit test programs: GoogleTest's own, with the listeners of every test program.
#include "support/TestListeners.h"

#include <gtest/gtest.h>

using sarnaby::test::InstallTestListeners;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    InstallTestListeners();
    return RUN_ALL_TESTS();
}
