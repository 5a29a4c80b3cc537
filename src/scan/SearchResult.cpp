#include "scan/SearchResult.h"

#include "base/FrontEnd.h"
#include "index/IndexWriter.h"
#include "index/RunCounts.h"
#include "scan/WalkCursor.h"

namespace {

std::string ResultDirectory;
std::string ResultMessage;

} // namespace

void SetResultDirectory(const std::string& Directory, const std::string& Message) {
    ResultDirectory = Directory;
    ResultMessage = Message;
}

void ShowResult() {
    if (DirDepth() > 0) {
        WriteDirIndex(SearchDir(), SearchDirFd(), 0);
    }
    CurrentFrontEnd().ShowResult(ResultDirectory, ResultMessage, CurrentRunCounts());
}
