#include "base/Messages.h"

#include <array>
#include <stdexcept>

namespace {

struct MessageText {
    int Number;
    std::string_view Text;
};

constexpr MessageText MessageTexts[] = {
    {Msg::CacheNotFound, "Cache not found"},
    {Msg::EndButton, "&End"},
    {Msg::StopButton, "St&op"},
    {Msg::InvalidDirectory, "Invalid Directory"},
    {Msg::Error, "Error "},
    {Msg::SearchCacheManual, "Search Cache manual"},
    {Msg::ProgramName, "Sarnaby"},
    {Msg::StartButton, "&Start"},
    {Msg::NewCount, "new: "},
    {Msg::ChangedCount, "changed: "},
    {Msg::DeletedCount, "deleted: "},
    {Msg::Status, "Status "},
    {Msg::ResultHeading, "Sarnaby "},
    {Msg::NoIndexFile, "File \"_dir.htm\" does not exist "},
    {Msg::NetscapeBrowser, "Netscape Navigator 3"},
    {Msg::IEBrowser, "Microsoft Internet Explorer"},
    {Msg::DirectoryMissing, "Directory does not exist"},
    {Msg::BrowserStartFailed, "Error starting Browser "},
    {Msg::SettingsMenu, "Se&ttings"},
    {Msg::OptionsMenu, "&Options..."},
    {Msg::HelpMenu, "&Help"},
    {Msg::ContentsMenu, "&Content"},
    {Msg::InfoMenu, "Sarnaby Info"},
    {Msg::SearchCriteria, "Search:"},
    {Msg::FoundFiles, "Found files"},
    {Msg::DirectoryLabel, "Directory"},
    {Msg::DrivesScope, "Drives"},
    {Msg::DriveScope, "Actual drive"},
    {Msg::DirectoryScope, "Actual directory"},
    {Msg::CacheScope, "Cache"},
    {Msg::SearchHeading, "Search:"},
    {Msg::BatchHeading, "Search Batch:"},
    {Msg::DrivesMenu, "Drives..."},
    {Msg::EndMenu, "End"},
    {Msg::CacheFolderButton, "C&ache..."},
    {Msg::StartBrowserButton, "Start &Browser"},
    {Msg::AboutCaption, "Sarnaby Info"},
    {Msg::Version, "Version "},
    {Msg::OptionsCaption, "Options"},
    {Msg::SortFor, "Sort for"},
    {Msg::SortTitle, "Title"},
    {Msg::SortFileName, "Filename"},
    {Msg::SortSize, "Size"},
    {Msg::SortDate, "Date"},
    {Msg::Fields, "Fields"},
    {Msg::OptionsOk, "&OK"},
    {Msg::OptionsCancel, "&Cancel"},
    {Msg::RelativeLinks, "&Relative links"},
    {Msg::SearchPageOption, "&Search page over all titles"},
    {Msg::ResultOk, "&OK"},
    {Msg::ResultCancel, "&Cancel"},
    {Msg::ResultClose, "&Close"},
    {Msg::CacheFolderCaption, "Search Cache"},
    {Msg::RegistryWriteError, "Write error registry"},
    {Msg::IndexAddError, "Error: Index Add "},
    {Msg::DirectoryHeading, "Directory: "},
    {Msg::FileNameColumn, "File name"},
    {Msg::SizeColumn, "Size"},
    {Msg::DateColumn, "Date"},
    {Msg::CreateIndexError, "Error: Create index "},
    {Msg::OneFile, " File "},
    {Msg::ManyFiles, " Files "},
    {Msg::TypeColumn, "Type"},
    {Msg::TitleColumn, "Title"},
    {Msg::LoadError, "Error: Load "},
    {Msg::NoTitle, "No title"},
    {Msg::UpdateDirectoryError, "Error: Update directory "},
    {Msg::RemoveIndexError, "Error: Remove index "},
    {Msg::ReturnDirError, "Error: Return to "},
    {Msg::DirectoryReplaced, "replaced while the walk was below it"},
    {Msg::WalkError, "Error: Walk "},
    {Msg::UsersIndexKept,
     "%1 was not written by Sarnaby and is kept; its directory is not indexed"},
    {Msg::StyleSheetError, "Error: Read style sheet "},
    {Msg::RemoveIndexMenu, "&Remove index pages\u2026"},
    {Msg::RemoveIndexQuestion, "Remove the index pages that Sarnaby wrote in %1?\n\n"
                               "Index pages to delete: %2. Your own _dir.htm files stay."},
    // The misspelling is the message users have always seen and searched for; it stays.
    {Msg::BrowserNoAssociation, "Error starting Browser \r\nNo assoziation to HTM file"},
};

// Each text in its numbered slot. A number outside the table or given twice does not compile.
consteval std::array<std::string_view, MsgTableSize> FilledTable() {
    std::array<std::string_view, MsgTableSize> table{};
    for (const MessageText& message : MessageTexts) {
        if (!table.at(message.Number - 1).empty()) {
            throw std::logic_error("message number given twice");
        }
        table.at(message.Number - 1) = message.Text;
    }
    return table;
}

constexpr std::array<std::string_view, MsgTableSize> MsgTable = FilledTable();

// Message 22 is message 21 with a second line.
constexpr std::string_view StartFailed = MsgTable[Msg::BrowserStartFailed - 1];
constexpr std::string_view NoAssociation = MsgTable[Msg::BrowserNoAssociation - 1];
static_assert(NoAssociation.starts_with(StartFailed) &&
              NoAssociation.substr(StartFailed.size()).starts_with(CRLF));

} // namespace

std::string GetMsg(int Number) {
    if (Number < 1 || Number > MsgTableSize) {
        throw std::out_of_range("message number " + std::to_string(Number) + " outside 1 to 500");
    }
    return std::string(MsgTable[Number - 1]);
}

std::string GetMsg(int Number, std::string_view Arg) {
    std::string text = GetMsg(Number);
    const std::size_t at = text.find("%1");
    return at == std::string::npos ? text : text.replace(at, 2, Arg);
}
