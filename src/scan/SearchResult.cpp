/*
 * Keeps the last directory and message set, while the run's counts are read only when the result
 * is shown.
 */
#include "scan/SearchResult.h"

#include "base/FrontEnd.h"
#include "index/RunCounts.h"

namespace {

std::string ResultDirectory;
std::string ResultMessage;

} // namespace

void SetResultDirectory(const std::string& Directory, const std::string& Message) {
    ResultDirectory = Directory;
    ResultMessage = Message;
}

void ShowResult() {
    CurrentFrontEnd().ShowResult(ResultDirectory, ResultMessage, CurrentRunCounts());
}
