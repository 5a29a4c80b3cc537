#include "indexpage/ClassicPageStyle.h"

#include "indexpage/ChildIndexUpdate.h"
#include "platform/LocaleFormat.h"

void ClassicPageStyle::AppendHead(IndexPageTexts& Texts, std::string& Page,
                                  const IndexPagePlace& Place) {
    AppendPageHead(Texts, Page, Place.Dir, Place.Title);
}

std::string ClassicPageStyle::UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                                    const std::string& ParentIndex,
                                    const std::string& ParentTitle) {
    return ::UpRow(Texts, ChildIndex, ParentIndex, ParentTitle);
}

void ClassicPageStyle::AppendSubDirRow(IndexPageTexts& Texts, std::string& Page,
                                       std::string_view Dir, const SubDirRow& Row) {
    ::AppendSubDirRow(Texts, Page, Dir, Row);
}

void ClassicPageStyle::AppendPageRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                                     const PageRecord& Row) {
    ::AppendPageRow(Texts, Page, Dir, Row);
}

void ClassicPageStyle::AppendFoot(std::string& Page, int Rows) {
    AppendPageFoot(Page, Rows);
}

std::string ClassicPageStyle::SubDirDateText(double Day) {
    return DateTimeText(Day);
}

Expected<> ClassicPageStyle::UpdateChildIndex(IndexPageTexts& Texts, int DirFd,
                                              const std::string& Dir, const std::string& ChildPath,
                                              const std::string& ParentIndex,
                                              const std::string& ParentTitle) {
    return ::UpdateChildIndex(Texts, DirFd, Dir, ChildPath, ParentIndex, ParentTitle);
}
