// The classic index page as a page style: the markup of IndexPage, every byte as it has been.
#pragma once

#include "indexpage/IndexPageStyle.h"

class ClassicPageStyle final : public IndexPageStyle {
  public:
    bool BreaksTiesByName() const override { return false; }
    void AppendHead(IndexPageTexts& Texts, std::string& Page, const IndexPagePlace& Place) override;
    std::string UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                      const std::string& ParentIndex, const std::string& ParentTitle) override;
    void AppendTableStart(const IndexPageTexts&, std::string&) override {}
    void AppendSubDirRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                         const SubDirRow& Row) override;
    void AppendPageRow(IndexPageTexts& Texts, std::string& Page, std::string_view Dir,
                       const PageRecord& Row) override;
    void AppendFoot(std::string& Page, int Rows) override;
    std::string SubDirDateText(double Day) override;
    Expected<> UpdateChildIndex(IndexPageTexts& Texts, int DirFd, const std::string& Dir,
                                const std::string& ChildPath, const std::string& ParentIndex,
                                const std::string& ParentTitle) override;
};
