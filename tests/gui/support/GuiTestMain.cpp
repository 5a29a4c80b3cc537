// Window tests run on the offscreen platform unless another one is asked for.
#include "support/TestListeners.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    InstallTestListeners();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
