// What the rows of index pages share, made once and kept for the pages that follow: the
// addresses of the pictures, the encoded directory part of file addresses, and date texts.
// Each walk makes its own, so a picture put beside the program since an earlier walk is seen.
#pragma once

#include "indexpage/HtmlText.h"
#include "platform/LocaleFormat.h"
#include "settings/Settings.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Used by one thread, the one that builds the pages.
class IndexPageTexts {
  public:
    // With the pictures of the program's directory.
    IndexPageTexts();
    // With the pictures of PictureDir; RunSettings, when given, in place of the stored
    // settings for the sort, the columns and the links (the console's choices for one run).
    explicit IndexPageTexts(std::string PictureDir,
                            std::optional<IndexSettings> RunSettings = std::nullopt);

    // What the pages follow: the run's own settings when it was given them, else the stored
    // settings as they are now.
    const IndexSettings& Settings() const;
    // The settings of the pages from now on, in place of the stored ones.
    void SetSettings(IndexSettings RunSettings) { runSettings_ = std::move(RunSettings); }

    // The address of the picture file Picture, read on first use: with relative links a "data:"
    // address of its bytes (the page then needs nothing outside its tree), else its "FILE:///"
    // address.
    const std::string& PictureAddress(const std::string& Picture);
    // The address of Path in the index page of the directory PageDir, as the settings ask.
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
    std::optional<IndexSettings> runSettings_;
    std::map<std::string, std::string> embeddedPictures_;
    std::map<std::string, std::string> pictureFileAddresses_;
    FileAddresses files_;
    DateTexts dates_;
    std::string styleSheetCss_;
};
