// What the rows of index pages share, made once and kept for the pages that follow: the
// addresses of the pictures, the encoded directory part of file addresses, and date texts.
// Each walk makes its own, so a picture put beside the program since an earlier walk is seen.
#pragma once

#include "base/RunConfig.h"
#include "indexpage/HtmlText.h"
#include "platform/LocaleFormat.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

// Used by one thread, the one that builds the pages.
class IndexPageTexts {
  public:
    // With the pictures of the program's directory.
    IndexPageTexts();
    // With the pictures of PictureDir, for pages as Config has them.
    explicit IndexPageTexts(std::string PictureDir, RunConfig Config = {});

    // What the pages follow: the configuration of the tree being walked.
    const RunConfig& Config() const { return config_; }
    // The configuration of the next tree's pages.
    void SetConfig(RunConfig Config) { config_ = std::move(Config); }

    // The address of the picture file Picture, read on first use: with relative links a "data:"
    // address of its bytes (the page then needs nothing outside its tree), else its "FILE:///"
    // address.
    const std::string& PictureAddress(const std::string& Picture);
    // The address of Path in the index page of the directory PageDir, as the configuration asks.
    std::string LinkAddress(std::string_view PageDir, std::string_view Path);
    // The DateTimeText of Day, kept for the rows of the same time.
    std::string DateText(double Day);
    // The user's own CSS for modern pages, as read from the file the settings name.
    void SetStyleSheet(std::string Css) { styleSheetCss_ = std::move(Css); }
    const std::string& StyleSheet() const { return styleSheetCss_; }

  private:
    bool RelativeLinksWanted() const;
    const std::string& EmbeddedPicture(const std::string& Picture);
    const std::string& PictureFileAddress(const std::string& Picture);

    std::string pictureDir_;
    RunConfig config_;
    std::map<std::string, std::string> embeddedPictures_;
    std::map<std::string, std::string> pictureFileAddresses_;
    FileAddresses files_;
    DateTexts dates_;
    std::string styleSheetCss_;
};
