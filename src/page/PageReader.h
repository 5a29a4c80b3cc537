// Page inspection: loading a page into the line buffer, recognising the program's own index
// pages, reading a page's title and kind.
#pragma once

#include <array>
#include <string>
#include <string_view>

constexpr int MaxPageLines = 8000;

// The marker on line 2 of every index page the program writes.
inline constexpr std::string_view GeneratedPageMarker = "Created by Sarnaby";

// The page loaded last: lines 1 to PageLineCount (slot 0 is unused). The lines are views into
// one buffer that the next LoadPage replaces; they hold no line ends.
extern std::array<std::string_view, MaxPageLines + 1> PageLines;
extern int PageLineCount;

// Loads FileName (only a regular file is opened): 0 an ordinary page, 1 an index page that
// the program wrote, -1 a failure (already reported with code "1").
int LoadPage(const std::string& FileName);

// The title of the page loaded last ("No title" when it has none).
void GetPageTitle(std::string& Title);

// The kind of the page loaded last: 'T', 'F', 'J', 'G' or 'I'.
char GetPageType();

// True when the file at Path exists and carries the marker on its line 2, read with the
// same line rules as LoadPage. Nothing is reported.
bool IsGeneratedIndexPage(const std::string& Path);
