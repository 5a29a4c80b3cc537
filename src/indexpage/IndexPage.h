// The markup of an index page _dir.htm, line by line: the head with its marker line, the
// rows of sub-directories and pages, the up row that a child page receives, and the foot.
// Older index pages and the programs that read them rely on every byte of it. The page is
// UTF-8; its links are "FILE:///" addresses, or relative ones when the settings ask for them.
#pragma once

#include "indexpage/HtmlText.h"
#include "indexpage/IndexPageTexts.h"
#include "page/OwnFileNames.h"
#include "page/PageRecord.h"

#include <string>
#include <string_view>

// The index page path of a directory: Dir + "/_dir.htm", or "/_dir.htm" for "/".
std::string IndexPathOf(const std::string& Dir);

// The index title of a directory: "Sarnaby: " + LastPathPart(Dir).
std::string IndexTitleOf(const std::string& Dir);

// Lines 1 to 10 of the index page of Dir: the marker line, the title and heading, and the
// table's heading row with the columns that Texts' settings show.
void AppendPageHead(const IndexPageTexts& Texts, std::string& Page, const std::string& Dir,
                    const std::string& Title);

// The row of a sub-directory's index page, with its line end.
struct SubDirRow {
    std::string_view Title;
    std::string_view IndexPath;
    std::string_view SizeText;
    std::string_view DateText;
    bool PageTitle = false; // Title is a page's own, HTML text as the page wrote it, not a name
};
// Dir is the directory whose index page holds the row: relative links start from it. The rows
// take their pictures, addresses and dates through Texts.
void AppendSubDirRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                     const SubDirRow& Row);

// The row of a page, with its line end; its title is written as PageTitleHtml makes it.
void AppendPageRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                   const PageRecord& Row);

// The up row that the index page ChildIndex receives, linking to the index page ParentIndex
// of an ancestor, which may lie several levels up (without line end).
std::string UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                  const std::string& ParentIndex, const std::string& ParentTitle);

// Whether the file Name in the directory open as DirFd, an index page the program wrote, holds
// what Page holds but for the date of its marker line (line 2), the day it was written. It is
// compared chunk by chunk and never held whole beside the page; a link is never followed.
bool FileHoldsPageButForDateAt(int DirFd, const std::string& Name, std::string_view Page);

// The last lines, with the count line of Rows.
void AppendPageFoot(std::string& Page, int Rows);

// Appends one row of an index table, without its line end: the picture and link cells, then
// a cell for each optional column that Settings show (texts ready as HTML), in the fixed
// order file name, size, date.
void AppendIndexRow(const RunConfig& Settings, std::string& Row, const RowStart& Start,
                    std::string_view FileName, std::string_view Size, std::string_view Date);
