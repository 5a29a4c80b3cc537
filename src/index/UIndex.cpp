#include "index/UIndex.h"

#include "common/UGeneral.h"
#include "common/UMessage.h"
#include "index/UIIndex.h"
#include "page/UHtm.h"
#include "platform/FileSystem.h"
#include "platform/LocaleFormat.h"
#include "platform/ProgramDir.h"
#include "settings/UIni.h"

#include <algorithm>
#include <sys/stat.h>
#include <utility>

std::array<TIndexEntry, MaxIndexEntries + 1> IndexEntries;
int IndexEntryCount = 0;

std::string SearchDir;
std::string ImageDir;

int32_t NewIndexCount = 0;
int32_t ChangedIndexCount = 0;
int32_t DeletedIndexCount = 0;

namespace {

constexpr std::string_view RightsNotice = "Sarnaby (c) Brisquel";

TIndexEntry& Slot(int Number) {
    return IndexEntries[static_cast<std::size_t>(Number)];
}

// Negative, zero or positive as the sort key of A is below, equal to or above that of B, for
// the sort orders 1 title, 2 path, 3 size and 4 date.
int CompareSortKeys(const TIndexEntry& A, const TIndexEntry& B) {
    switch (SortOrder) {
    case 1:
        return CompareUpperAZ(A.Title, B.Title);
    case 2:
        return CompareUpperAZ(A.FilePath, B.FilePath);
    case 3:
        return (A.Size > B.Size) - (A.Size < B.Size);
    default: // 4
        return (A.Date > B.Date) - (A.Date < B.Date);
    }
}

std::string_view TypeText(char PageType) {
    switch (PageType) {
    case 'F':
        return "Form";
    case 'G':
        return "GIF";
    case 'I':
        return "IMG";
    case 'J':
        return "JPEG";
    default:
        return "Text";
    }
}

template <typename... Parts> void AppendLine(std::string& Page, const Parts&... Pieces) {
    (Page.append(Pieces), ...);
    Page.append(CRLF);
}

void AppendShownColumns(std::string& Row, std::string_view Open, std::string_view Close,
                        std::string_view FileName, std::string_view Size, std::string_view Date) {
    const std::pair<int32_t, std::string_view> columns[] = {
        {FieldFileName, FileName}, {FieldSize, Size}, {FieldDate, Date}};
    for (const auto& [shown, text] : columns) {
        if (shown == 1) {
            Row.append(Open).append(text).append(Close);
        }
    }
}

// Lines 1 to 10: the marker line, the title and heading, and the table's heading row.
void AppendPageHead(std::string& Page, const std::string& Title) {
    AppendLine(Page, "<HTML>");
    AppendLine(Page, "<! Date: ", ShortDateText(NowDayNumber()), GeneratedPageMarker, ">");
    AppendLine(Page, "<HEAD>");
    AppendLine(Page, "<TITLE>", EscapeHtmlText(Title), "</TITLE>");
    AppendLine(Page, "</HEAD>");
    AppendLine(Page, "<BODY>");
    AppendLine(Page, "<HR><CENTER><H1>", GetMsg(181), EscapeHtmlText(LastPathPart(SearchDir)),
               "</H1></CENTER>");
    AppendLine(Page, "<HR><P>");
    AppendLine(Page, "<TABLE BORDER CELLPADDING=10 WIDTH=100%>");
    std::string heading = "<TR><TH>" + GetMsg(188) + "</TH> <TH>" + GetMsg(189) + "</TH>";
    AppendShownColumns(heading, "<TH>", "</TH>", GetMsg(182), GetMsg(183), GetMsg(184));
    AppendLine(Page, heading, "</TR>");
}

// The rows of the pending index pages of SearchDir's sub-tree, each of which receives its up
// row linking to this page. Returns the number of rows.
int AppendSubDirectoryRows(std::string& Page, const std::string& IndexPath,
                           const std::string& Title) {
    int rows = 0;
    TPrevEntry pending;
    while (TakePrevEntry(SearchDir, pending.Title, pending.IndexPath, pending.SizeText,
                         pending.DateText)) {
        UpdateChildIndex(pending.IndexPath, IndexPath, Title);
        const std::string linkHtml = EscapeHtmlText(pending.Title);
        const RowStart start = {.PictureDir = ImageDir,
                                .Picture = "dir.gif",
                                .AltText = "Dir",
                                .LinkPath = pending.IndexPath,
                                .LinkHtml = linkHtml};
        AppendIndexRow(Page, start, EscapeHtmlText(LastPathPart(pending.IndexPath)),
                       pending.SizeText, pending.DateText);
        Page.append(CRLF);
        ++rows;
    }
    return rows;
}

int AppendPageRows(std::string& Page) {
    for (int slot = 1; slot <= IndexEntryCount; ++slot) {
        const TIndexEntry& entry = Slot(slot);
        const std::string_view type = TypeText(entry.PageType);
        const std::string picture = std::string(type) + ".GIF";
        const RowStart start = {.PictureDir = ImageDir,
                                .Picture = picture,
                                .AltText = type,
                                .LinkPath = entry.FilePath,
                                .LinkHtml = entry.Title}; // page titles never hold '<'
        AppendIndexRow(Page, start, EscapeHtmlText(LastPathPart(entry.FilePath)),
                       std::to_string(entry.Size), DateTimeText(entry.Date));
        Page.append(CRLF);
    }
    return IndexEntryCount;
}

// Lines 14 to 19, with the count line of Rows.
void AppendPageFoot(std::string& Page, int Rows) {
    AppendLine(Page, "</TABLE>");
    AppendLine(Page, "<HR>");
    AppendLine(Page, "<p align=left> ", std::to_string(Rows), GetMsg(Rows == 1 ? 186 : 187),
               "</p>");
    AppendLine(Page, "<p> </p>");
    AppendLine(Page, "<CENTER><FONT SIZE=-2>", RightsNotice, " </FONT></CENTER>");
    AppendLine(Page, "</BODY></HTML>");
}

bool PathExists(const std::string& Path) {
    struct stat info {};
    return ::lstat(Path.c_str(), &info) == 0;
}

// The size and date texts of the page just written, or two empty texts when it is not found.
void DescribeWrittenPage(const std::string& IndexPath, std::string& SizeText,
                         std::string& DateText) {
    struct stat info {};
    if (::stat(IndexPath.c_str(), &info) == 0) {
        SizeText = std::to_string(info.st_size);
        DateText = DateTimeText(DayNumberFromTime(info.st_mtime));
    }
}

// Only an index page that the program wrote is ever deleted, and only a deletion that
// happened is counted.
void DeleteOldIndex(const std::string& IndexPath) {
    if (IsGeneratedIndexPage(IndexPath) && Fs().Unlink(IndexPath.c_str()) == 0) {
        ++DeletedIndexCount;
    }
}

// Writes the index page of SearchDir and records it as pending for its ancestor. False on any
// failure, a file of that name that the program did not write among them: that is the user's.
bool WriteIndexPage(const std::string& IndexPath) {
    const bool exists = PathExists(IndexPath);
    if (exists && !IsGeneratedIndexPage(IndexPath)) {
        return false;
    }
    ++(exists ? ChangedIndexCount : NewIndexCount);
    const std::string title = IndexTitleOf(SearchDir);
    std::string page;
    AppendPageHead(page, title);
    SortIndexEntries(IndexEntryCount);
    ImageDir = ProgramDirectory();
    int rows = AppendSubDirectoryRows(page, IndexPath, title);
    rows += AppendPageRows(page);
    AppendPageFoot(page, rows);
    if (!WriteFileAtomically(IndexPath, page)) {
        return false;
    }
    std::string sizeText;
    std::string dateText;
    DescribeWrittenPage(IndexPath, sizeText, dateText);
    return AddPrevEntry(title, IndexPath, sizeText, dateText);
}

} // namespace

bool AddIndexEntry(const std::string& Title, const std::string& FilePath, int64_t Size, double Date,
                   char PageType) {
    if (IndexEntryCount < MaxIndexEntries) {
        try {
            TIndexEntry& entry = Slot(IndexEntryCount + 1);
            entry.Title.assign(Title, 0, MaxTitleLength);
            entry.FilePath = FilePath;
            entry.Size = Size;
            entry.Date = Date;
            entry.PageType = PageType;
            ++IndexEntryCount;
            return true;
        } catch (const std::exception&) {
            // reported below like a full table
        }
    }
    ShowError("20", GetMsg(180) + FilePath);
    return false;
}

bool SortIndexEntries(int Count) {
    if (SortOrder < 1 || SortOrder > 4) {
        return true;
    }
    Count = std::min(Count, MaxIndexEntries);
    // A Shell sort with exchanges: its exact steps decide where entries with equal keys go.
    for (int gap = Count / 2; gap > 0; gap /= 2) {
        for (int i = 1; i <= Count - gap; ++i) {
            for (int j = i; j >= 1 && CompareSortKeys(Slot(j), Slot(j + gap)) > 0; j -= gap) {
                std::swap(Slot(j), Slot(j + gap));
            }
        }
    }
    return true;
}

bool ResetIndexCounters() {
    IndexEntryCount = 0;
    NewIndexCount = 0;
    ChangedIndexCount = 0;
    DeletedIndexCount = 0;
    return true;
}

bool GetIndexCounts(std::string& NewText, std::string& ChangedText, std::string& DeletedText) {
    NewText = std::to_string(NewIndexCount);
    ChangedText = std::to_string(ChangedIndexCount);
    DeletedText = std::to_string(DeletedIndexCount);
    return true;
}

std::string IndexPathOf(const std::string& Dir) {
    return JoinPath(Dir, IndexFileName);
}

std::string IndexTitleOf(const std::string& Dir) {
    return "Sarnaby: " + LastPathPart(Dir);
}

void AppendIndexRow(std::string& Row, const RowStart& Start, std::string_view FileName,
                    std::string_view Size, std::string_view Date) {
    AppendRowStart(Row, Start);
    AppendShownColumns(Row, "<TD>", "</TD>", FileName, Size, Date);
    Row += "</TR>";
}

bool WriteDirIndex(int Depth) {
    const std::string indexPath = IndexPathOf(SearchDir);
    if (IndexEntryCount < 1 && Depth != 0) {
        DeleteOldIndex(indexPath);
        IndexEntryCount = 0;
        return true;
    }
    try {
        if (WriteIndexPage(indexPath)) {
            IndexEntryCount = 0;
            return true;
        }
    } catch (const std::exception&) {
        // reported below like every other failure
    }
    ShowError("21", GetMsg(185));
    return false;
}
