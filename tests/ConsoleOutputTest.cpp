/*
 * Checks how text is made fit for one terminal line, and which stream and prefix the two print
 * functions use.
 */
#include "console/ConsoleOutput.h"

#include <gtest/gtest.h>
#include <string>

using namespace sarnaby::console;

TEST(ConsoleOutputTest, OneLineKeepsTheTerminalFromBeingDriven) {
    // A CR LF pair, a lone CR and a lone LF each give one blank, so two pairs give two. Other
    // control characters, tab and DEL included, become '?', while UTF-8 bytes pass.
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"plain /dir", "plain /dir"},
        {"two\r\nlines", "two lines"},
        {"cr\rand\nlf", "cr and lf"},
        {"\r\n\r\n", "  "},
        {"esc\x1b[2Jbell\a", "esc?[2Jbell?"},
        {"tab\tdel\x7f", "tab?del?"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x80\xA6",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x80\xA6"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OneLine(c.text), c.line) << c.text;
    }
}

TEST(ConsoleOutputTest, AWarningIsOneLineOnStandardErrorUnderTheProgramsName) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // The percent signs must be printed as they are.
    WarnOnConsole("100% done: %1");
    PrintLine("out %2");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "out %2\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sarnaby: 100% done: %1\n");
}
