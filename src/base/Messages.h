// The numbered table of every text the user reads, and the shared text constants.
#pragma once

#include <string>
#include <string_view>

constexpr int MsgTableSize = 500;

// The numbers of the table's texts. The numbers stay as they are: translated tables are
// keyed on them.
namespace Msg {
inline constexpr int CacheNotFound = 1;
inline constexpr int EndButton = 2;
inline constexpr int StopButton = 3;
inline constexpr int InvalidDirectory = 4;
inline constexpr int Error = 5;
inline constexpr int SearchCacheManual = 7;
inline constexpr int ProgramName = 8;
inline constexpr int StartButton = 11;
inline constexpr int NewCount = 12;
inline constexpr int ChangedCount = 13;
inline constexpr int DeletedCount = 14;
inline constexpr int Status = 15;
inline constexpr int ResultHeading = 16;
inline constexpr int NoIndexFile = 17;
inline constexpr int NetscapeBrowser = 18;
inline constexpr int IEBrowser = 19;
inline constexpr int DirectoryMissing = 20;
inline constexpr int BrowserStartFailed = 21;
inline constexpr int BrowserNoAssociation = 22;
inline constexpr int SettingsMenu = 50;
inline constexpr int OptionsMenu = 51;
inline constexpr int HelpMenu = 53;
inline constexpr int ContentsMenu = 54;
inline constexpr int InfoMenu = 55;
inline constexpr int SearchCriteria = 56;
inline constexpr int FoundFiles = 57;
inline constexpr int DirectoryLabel = 58;
inline constexpr int DrivesScope = 59;
inline constexpr int DriveScope = 60;
inline constexpr int DirectoryScope = 61;
inline constexpr int CacheScope = 62;
inline constexpr int SearchHeading = 63;
inline constexpr int BatchHeading = 64;
inline constexpr int DrivesMenu = 65;
inline constexpr int EndMenu = 66;
inline constexpr int RemoveIndexMenu = 67;
inline constexpr int RemoveIndexQuestion = 68; // %1 the scope, %2 the number of pages
inline constexpr int CacheFolderButton = 69;
inline constexpr int StartBrowserButton = 70;
inline constexpr int AboutCaption = 100;
inline constexpr int Version = 101;
inline constexpr int OptionsCaption = 120;
inline constexpr int SortFor = 121;
inline constexpr int SortTitle = 122;
inline constexpr int SortFileName = 123;
inline constexpr int SortSize = 124;
inline constexpr int SortDate = 125;
inline constexpr int Fields = 126;
inline constexpr int OptionsOk = 127;
inline constexpr int OptionsCancel = 128;
inline constexpr int RelativeLinks = 129;
inline constexpr int SearchPageOption = 130;
inline constexpr int ResultOk = 154;
inline constexpr int ResultCancel = 155;
inline constexpr int ResultClose = 156;
inline constexpr int CacheFolderCaption = 160;
inline constexpr int RegistryWriteError = 171;
inline constexpr int IndexAddError = 180;
inline constexpr int DirectoryHeading = 181;
inline constexpr int FileNameColumn = 182;
inline constexpr int SizeColumn = 183;
inline constexpr int DateColumn = 184;
inline constexpr int CreateIndexError = 185;
inline constexpr int OneFile = 186;
inline constexpr int ManyFiles = 187;
inline constexpr int TypeColumn = 188;
inline constexpr int TitleColumn = 189;
inline constexpr int LoadError = 200;
inline constexpr int NoTitle = 201;
inline constexpr int UpdateDirectoryError = 204;
inline constexpr int RemoveIndexError = 205;
inline constexpr int ReturnDirError = 206;
inline constexpr int DirectoryReplaced = 207;
inline constexpr int WalkError = 208;
inline constexpr int UsersIndexKept = 209; // %1 the index page
inline constexpr int StyleSheetError = 210;
} // namespace Msg

// The line break of the index pages and of the texts with two lines.
inline constexpr std::string_view CRLF = "\r\n";
// The registry key of the program's settings.
inline constexpr char SettingsKey[] = "SOFTWARE\\Brisquel\\Sarnaby\\Options";

// A copy of slot Number (1 to 500); an unset slot gives the empty text. The table is a
// constant, so it may be read at any time, before main too.
// Throws std::out_of_range for a number outside the table.
std::string GetMsg(int Number);
// The message with "%1" in it replaced by Arg.
std::string GetMsg(int Number, std::string_view Arg);
