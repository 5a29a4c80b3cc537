/*
 * Tells the program's files from the user's and builds the names of the data files.
 * OwnFileKindOfName sorts a name by its form alone; IsOwnFileAt then opens the file and asks for
 * the marker of that kind, so both must agree. SearchDataFileName and NumberedSearchDataFileName
 * build names from the same start and end that the recogniser tests, so a change to one side needs
 * the other.
 */
#include "page/OwnFileNames.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Reporter.h"
#include "page/GeneratedPage.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>

namespace sarnaby::page {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::Failure, base::GetMsg, base::JoinPath, base::PathFailure, base::PlannedChange,
    base::Reporter;

namespace {

constexpr std::string_view DataStart = "_search";
constexpr std::string_view DataEnd = ".js";
constexpr std::size_t HashDigits = 6;

// Upper-case digits are refused because SearchDataFileName writes lower-case ones.
bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "-" and the hash's digits, or a number from 1 without leading zeros (an earlier version's).
bool IsDataNameMiddle(std::string_view Middle) {
    if (Middle.starts_with('-')) {
        Middle.remove_prefix(1);
        return Middle.size() == HashDigits && std::ranges::all_of(Middle, IsHexDigit);
    }
    return !Middle.empty() && Middle.front() != '0' && std::ranges::all_of(Middle, IsDigit);
}

// Taking Hash as a parameter lets a second call go on where the first stopped: hashing the content
// and then "1" equals hashing the content with "1" appended. The cast keeps bytes from 0x80 up
// from being sign-extended into the high bits.
uint64_t Fnv1a(std::string_view Bytes, uint64_t Hash = 0xcbf29ce484222325ULL) {
    for (const char c : Bytes) {
        Hash = (Hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return Hash;
}

// The first Size bytes of the file Name, fewer where it is shorter; none when it cannot be read
// (a link among them).
std::optional<std::string> FileStartAt(int DirFd, const std::string& Name, std::size_t Size) {
    std::array<char, platform::FirstReadSize> buffer;
    std::string start;
    const int error =
        platform::ReadFileChunksAt(DirFd, Name, O_NOFOLLOW, buffer, [&](std::string_view Chunk) {
            // The chunk is cut to what is still wanted, so start does not grow past Size; the
            // answer false says that enough was read.
            start.append(Chunk.substr(0, Size - start.size()));
            return start.size() < Size;
        });
    if (error != 0) {
        return std::nullopt;
    }
    return start;
}

// True when the file Name begins with Head.
bool BeginsWithAt(int DirFd, const std::string& Name, std::string_view Head) {
    const std::optional<std::string> start = FileStartAt(DirFd, Name, Head.size());
    // A file shorter than Head gives a shorter start and so does not match.
    return start && *start == Head;
}

} // namespace

OwnFileKind OwnFileKindOfName(std::string_view Name) {
    if (Name == IndexFileName) {
        return OwnFileKind::IndexPage;
    }
    if (Name == SearchPageFileName) {
        return OwnFileKind::SearchPage;
    }
    // The start and the end cannot overlap, so a name with both has at least 10 characters and the
    // subtraction does not wrap. "_search12.js" leaves "12"; "_search.js" leaves nothing and is
    // refused.
    if (Name.starts_with(DataStart) && Name.ends_with(DataEnd) &&
        IsDataNameMiddle(
            Name.substr(DataStart.size(), Name.size() - DataStart.size() - DataEnd.size()))) {
        return OwnFileKind::SearchData;
    }
    return OwnFileKind::None;
}

std::string SearchDataFileName(std::string_view Content, unsigned Salt) {
    uint64_t hash = Fnv1a(Content);
    if (Salt > 0) {
        hash = Fnv1a(std::to_string(Salt), hash);
    }
    std::string name(DataStart);
    name += '-';
    for (std::size_t digit = 0; digit < HashDigits; ++digit) {
        // Takes the hash's top 24 bits, highest first: digit 0 shifts by 60, digit 5 by 40.
        name += "0123456789abcdef"[(hash >> (60 - 4 * digit)) & 0xf];
    }
    return name.append(DataEnd);
}

std::string NumberedSearchDataFileName(int Number) {
    return std::string(DataStart) + std::to_string(Number) + std::string(DataEnd);
}

bool IsOwnFileAt(int DirFd, const std::string& Name) {
    switch (OwnFileKindOfName(Name)) {
    case OwnFileKind::IndexPage:
        return IsGeneratedIndexPageAt(DirFd, Name);
    case OwnFileKind::SearchPage:
        // A page that answers false is ours as well; just the missing answer means it is not.
        return SearchPageSearchesTextAt(DirFd).has_value();
    case OwnFileKind::SearchData:
        return BeginsWithAt(DirFd, Name, SearchDataHead);
    case OwnFileKind::None:
        break;
    }
    return false;
}

std::optional<bool> SearchPageSearchesTextAt(int DirFd) {
    // Reads enough for the longer head, so one read serves both tests. The heads part after
    // "Sarnaby", so neither can match in place of the other.
    const std::optional<std::string> start =
        FileStartAt(DirFd, std::string(SearchPageFileName),
                    std::max(SearchPageHead.size(), SearchTextPageHead.size()));
    if (start && start->starts_with(SearchTextPageHead)) {
        return true;
    }
    if (start && start->starts_with(SearchPageHead)) {
        return false;
    }
    return std::nullopt;
}

std::vector<std::string> StaleOwnTemporariesAt(int DirFd, const std::vector<std::string>& Names) {
    // A temporary is judged by the name it was to get, not by a marker.
    return platform::StaleTemporaryFilesAt(DirFd, Names, [](std::string_view Target) {
        return OwnFileKindOfName(Target) != OwnFileKind::None;
    });
}

std::vector<Failure> RemoveOwnFilesAt(Reporter& Reports, int DirFd, const std::string& Dir,
                                      const std::vector<std::string>& Names, bool DryRun) {
    std::vector<Failure> failures;
    // The names are not tested again here, so the caller must pass files already known to be ours.
    for (const std::string& name : Names) {
        if (DryRun) {
            // A file that is already gone (ENOENT) counts as deleted.
            Reports.ReportPlannedChange(PlannedChange::Delete, JoinPath(Dir, name));
        } else if (platform::Fs().UnlinkAt(DirFd, name.c_str(), 0) != 0 && errno != ENOENT) {
            failures.push_back(PathFailure(ErrorCode::RemoveIndex, GetMsg(Msg::RemoveIndexError),
                                           JoinPath(Dir, name), errno));
        }
    }
    return failures;
}

} // namespace sarnaby::page
