// The numbered table of every text the user reads, and the shared text constants.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace sarnaby::base {

constexpr int MsgTableSize = 600;

// The numbers of the table's texts. The numbers stay as they are: a number once given keeps
// its meaning (the translations are keyed on the English texts, see Messages.cpp).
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
// The window
inline constexpr int PageCacheOption = 220;
inline constexpr int ModernStyleOption = 221;
inline constexpr int RelativeLinksTip = 222;
inline constexpr int SearchPageTip = 223;
inline constexpr int ModernStyleTip = 224;
inline constexpr int Copyright = 225;
inline constexpr int OpenerFailed = 226;     // %1 the command and why it failed
inline constexpr int OpenerFailedWith = 227; // %1 the opener's result, %2 the command and why
inline constexpr int SearchTextOption = 228;
inline constexpr int SearchTextTip = 229;
// The console
inline constexpr int UsageSynopsis = 300;
inline constexpr int UsageDescription = 301;
inline constexpr int UsageOptions = 302;
inline constexpr int UsageExitStatus = 303;
inline constexpr int CannotWriteOutput = 305; // %1 the reason
inline constexpr int ConsoleResult = 306;     // %1 the directory
inline constexpr int IndexCounts = 307;       // %1 new, %2 changed, %3 deleted
inline constexpr int RemovedCount = 308;      // %1 deleted
inline constexpr int ReportLine = 309; // %1 what it is about (a caption, a file), %2 what happened
inline constexpr int CannotOpenDirectory = 310; // %1 the directory, %2 the reason
inline constexpr int OtherFileSystem = 311;     // %1 the directory
inline constexpr int TooDeep = 312;             // %1 the directory, %2 the most levels
inline constexpr int WouldWrite = 313;          // %1 the index page
inline constexpr int WouldRewrite = 314;        // %1 the index page
inline constexpr int WouldDelete = 315;         // %1 the index page
inline constexpr int PageUpdated = 316;         // %1 the index page
inline constexpr int MorePagesUpdated = 317;    // %1 the number of pages
inline constexpr int NoPageUpdated = 318;
inline constexpr int WalkStatus = 319;           // %1 the count, %2 the directory
inline constexpr int Watching = 320;             // %1 the number; counts (321 was its plural)
inline constexpr int SearchPageWritten = 322;    // %1 the search page
inline constexpr int PageCacheNotUsed = 323;     // %1 the reason
inline constexpr int CannotClearPageCache = 324; // %1 the reason
inline constexpr int NoHomeForPageCache = 325;
inline constexpr int VersionLine = 326; // %1 the version
inline constexpr int NoDisplay = 327;
inline constexpr int ConsoleAdvice = 328;
inline constexpr int CannotStartWindow = 329; // %1 the program, %2 the reason
inline constexpr int OptionsForConsole = 330;
// The console's usage errors
inline constexpr int IntervalValue = 352;
inline constexpr int StyleSheetValue = 354;
inline constexpr int MaskValue = 355;
inline constexpr int ExcludeValue = 356;
inline constexpr int JobsValue = 357;
inline constexpr int OptionTakesNoValue = 358; // %1 the option's long name
inline constexpr int UnknownOption = 359;      // %1 the option as given
inline constexpr int IntervalWithoutWatch = 360;
inline constexpr int WatchConflict = 361;
inline constexpr int WatchNotAll = 362;
inline constexpr int ListConflict = 363; // %1 the other option
inline constexpr int NoDirectoryToRemove = 364;
inline constexpr int NoDirectoryToList = 365;
inline constexpr int NoDirectoryToIndex = 366;
inline constexpr int NoWindowsHere = 367;
inline constexpr int AmbiguousOption = 368; // %1 the option as given, %2 the options it may be
inline constexpr int SearchTextWithoutPage = 369;
inline constexpr int InvalidArgument = 370;     // %1 the value as given, %2 the option's long name
inline constexpr int InvalidShortOption = 371;  // %1 the option's letter
inline constexpr int OptionNeedsArgument = 372; // %1 the option's long name
inline constexpr int TryHelp = 373;             // %1 the program that gives the help
inline constexpr int PageLanguageValue = 375;   // %1 the languages
// The watch
inline constexpr int CannotWatchChanges = 400; // %1 the reason
inline constexpr int CannotWatchMounts = 401;  // %1 the reason
inline constexpr int NoWatchesLeft =
    402; // counts: %1 the directories, %2 the seconds, %3 the limit
inline constexpr int NoSuchWatchedDirectory = 403; // %1 the directory
inline constexpr int FirstRunFailed = 404;         // %1 the directory
inline constexpr int CannotHoldOpen = 405;         // %1 the directory, %2 the reason
inline constexpr int NoWatchedLeft = 406;
inline constexpr int CannotReadChanges = 407; // %1 the reason, %2 the seconds
inline constexpr int WatchedGone = 408;       // %1 the directory
inline constexpr int WatchedMoved = 409;      // %1 the directory
inline constexpr int StyleSheetUnreadable = 410;
inline constexpr int CannotEnter = 411;           // %1 the directory, %2 the reason
inline constexpr int IndexingFailed = 412;        // %1 the directory, %2 the seconds
inline constexpr int IndexingFailedBecause = 413; // %1 the directory, %2 the reason, %3 the seconds
inline constexpr int IndexedAgain = 414;          // %1 the directory
// The window's question before Start, its watch and the console's choices in its options
inline constexpr int StartQuestion = 460;       // %1 the directories, %2 the changes, joined
inline constexpr int NewPagesPlanned = 461;     // %1 the count
inline constexpr int DeletedPagesPlanned = 462; // %1 the count
inline constexpr int ModernToClassic = 463;     // %1 the trees
inline constexpr int ClassicToModern = 464;     // %1 the trees
inline constexpr int LinksToChange = 465;       // %1 the trees
inline constexpr int SearchPagesToChange = 466; // %1 the trees
inline constexpr int NoAskAgain = 467;
inline constexpr int ApplyToIndexedTrees = 468;
inline constexpr int KeepCurrentOption = 469;
inline constexpr int WatchingStatus = 470;        // %1 the directories
inline constexpr int WatchingUpdatedStatus = 471; // %1 the directories, %2 the time, %3 the page
inline constexpr int WatchingNoteStatus = 472;    // %1 the directories, %2 the note
inline constexpr int KeepWatchingInTray = 473;
inline constexpr int TrayWatching = 474; // %1 the directories
inline constexpr int ShowWindowMenu = 475;
inline constexpr int TreeChoicesGroup = 476;
inline constexpr int StyleSheetOption = 477;
inline constexpr int StyleSheetButton = 478;
inline constexpr int ExcludeOption = 479;
inline constexpr int ExcludeTip = 480;
inline constexpr int SortNone = 481;
inline constexpr int ApplyToIndexedTip = 482;
inline constexpr int WatchStopped = 483;
// The reasons of the stages below
inline constexpr int NoHomeForCache = 430;
inline constexpr int CannotEnterDirectory = 431; // %1 the directory
inline constexpr int ExitStatus = 432;           // %1 the status
inline constexpr int EndedBySignal = 433;        // %1 the signal
inline constexpr int WalOnNetwork = 434;         // %1 the database file
// The output folder
inline constexpr int OutputValue = 490;
inline constexpr int OutputFolderError = 491;
inline constexpr int OutputFolderNotOurs = 492;
inline constexpr int TreeInsideOutput = 493;
inline constexpr int NotInOutputFolder = 494;
inline constexpr int OutputDirOption = 495;
inline constexpr int OutputDirTip = 496;
inline constexpr int ChooseOutputDir = 497;
// The modern index pages and the search page, in their tree's language (GetMsgIn)
inline constexpr int BreadcrumbsLabel = 500;
inline constexpr int FilterLabel = 501;
inline constexpr int SearchAllPages = 502; // %1 what is typed
inline constexpr int TableCaption = 503;   // %1 the directory
inline constexpr int PageTypeColumn = 504;
inline constexpr int PageTitleColumn = 505;
inline constexpr int PageFileNameColumn = 506;
inline constexpr int PageSizeColumn = 507;
inline constexpr int PageDateColumn = 508;
inline constexpr int FolderCount = 509;     // counts: %1 the folders
inline constexpr int PageCount = 510;       // counts: %1 the pages
inline constexpr int UpLink = 511;          // %1 the directory above
inline constexpr int SearchPageTitle = 512; // %1 the tree's top directory
inline constexpr int SearchPageHeading = 513;
inline constexpr int FindPagesLabel = 514;
inline constexpr int KindLabel = 515;
inline constexpr int AllKinds = 516;
inline constexpr int TextKind = 517;
inline constexpr int FormKind = 518;
inline constexpr int PictureKind = 519;
inline constexpr int ResultsLabel = 520;
inline constexpr int MoreResults = 521;
inline constexpr int ResultsLoading = 522;
inline constexpr int NoPageFound = 523;
inline constexpr int PagesFound = 524;      // counts: %1 the pages
inline constexpr int PagesFoundSoFar = 525; // counts: %1 the pages
inline constexpr int QuotedTyped = 526;     // %1 what is typed into the box
} // namespace Msg

// The line break of the index pages and of the texts with two lines.
inline constexpr std::string_view CRLF = "\r\n";
// The registry key of the program's settings.
inline constexpr char SettingsKey[] = "SOFTWARE\\Brisquel\\Sarnaby\\Options";

// The gettext domain of the texts: po/sarnaby.pot, and sarnaby.mo for each language.
inline constexpr char TextDomain[] = "sarnaby";

// A copy of slot Number (1 to 500), in the language of LC_MESSAGES where the catalogue of the
// domain has it, else in English; an unset slot gives the empty text. The table is a
// constant, so it may be read at any time, before main too.
// Throws std::out_of_range for a number outside the table.
std::string GetMsg(int Number);

// The form of counting slot Number that fits Count, as GetMsg gives it.
// Throws std::logic_error for a slot that does not count.
std::string GetCountMsgText(int Number, unsigned long Count);

// Slot Number in the page language Language (base/PageCatalogue.h), whatever the locale: the
// texts of the modern index pages and the search page, which keep their tree's language.
std::string GetMsgIn(std::string_view Language, int Number);

// The form of counting slot Number that fits Count, as GetMsgIn gives it.
// Throws std::logic_error for a slot that does not count.
std::string GetCountMsgTextIn(std::string_view Language, int Number, unsigned long Count);

// Text with each placeholder %1 to %9 replaced by the value of that number, as Qt's
// QString::arg numbers them, so that a translation may put them in any order (gettext checks
// them as qt-format). A placeholder without a value stays as it is, for the fault to be seen;
// a value without a placeholder is left out; any other '%' is text. The values are put in as
// they are and never read for placeholders, so a '%' in a file name stays.
std::string FormatMsg(std::string_view Text, std::span<const std::string_view> Values);

// Message Number with its placeholders filled from Values in order: %1 the first.
template <typename... Values>
requires(sizeof...(Values) > 0 && (std::is_convertible_v<const Values&, std::string_view> &&
                                   ...)) std::string GetMsg(int Number, const Values&... Args) {
    const std::string_view values[] = {std::string_view(Args)...};
    return FormatMsg(GetMsg(Number), values);
}

// Counting message Number in the form for Count, with its placeholders filled from Values:
// the count's text is usually among them.
template <typename... Values>
requires(std::is_convertible_v<const Values&, std::string_view>&&...) std::string
    GetCountMsg(int Number, unsigned long Count, const Values&... Args) {
    const std::string_view values[] = {std::string_view(Args)..., std::string_view()};
    return FormatMsg(GetCountMsgText(Number, Count), std::span(values, sizeof...(Values)));
}

// GetMsgIn with the placeholders filled from Values in order.
template <typename... Values>
requires(sizeof...(Values) > 0 &&
         (std::is_convertible_v<const Values&, std::string_view> && ...)) std::string
    GetMsgIn(std::string_view Language, int Number, const Values&... Args) {
    const std::string_view values[] = {std::string_view(Args)...};
    return FormatMsg(GetMsgIn(Language, Number), values);
}

// GetCountMsgTextIn with the placeholders filled from Values in order.
template <typename... Values>
requires(std::is_convertible_v<const Values&, std::string_view>&&...) std::string
    GetCountMsgIn(std::string_view Language, int Number, unsigned long Count,
                  const Values&... Args) {
    const std::string_view values[] = {std::string_view(Args)..., std::string_view()};
    return FormatMsg(GetCountMsgTextIn(Language, Number, Count),
                     std::span(values, sizeof...(Values)));
}

} // namespace sarnaby::base
