// Window tests run on the offscreen platform unless another one is asked for, with the page
// cache, the settings and the per-user folders of Qt and its libraries in a temporary folder,
// removed at the end: no test reaches the user's own.
#include "support/ScopedEnv.h"
#include "support/TempTree.h"
#include "support/TestListeners.h"

#include <QApplication>

#include <gtest/gtest.h>

using sarnaby::test::InstallTestListeners, sarnaby::test::ScopedEnv, sarnaby::test::TempTree;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const TempTree userFolders;
    const ScopedEnv cache("SARNABY_CACHE_DIR", userFolders.Path("page-cache").c_str());
    const ScopedEnv settings("SARNABY_REGISTRY_DIR", userFolders.Path("registry").c_str());
    const ScopedEnv config("XDG_CONFIG_HOME", userFolders.Path("config").c_str());
    const ScopedEnv caches("XDG_CACHE_HOME", userFolders.Path("cache").c_str());
    const ScopedEnv data("XDG_DATA_HOME", userFolders.Path("data").c_str());
    const ScopedEnv state("XDG_STATE_HOME", userFolders.Path("state").c_str());
    ::testing::InitGoogleTest(&argc, argv);
    InstallTestListeners();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
