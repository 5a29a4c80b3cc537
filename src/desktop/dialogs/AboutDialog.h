// The about box: the product's name, version and maker.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace sarnaby::desktop {

// Joined to message 101 "Version " after a blank: the label reads "Version  2.0.1".

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The caption, the version line and the button's text from the message table; run on
    // each showing.
    void SetCaptions();
    void closeAbout();

    QLabel* titleLabel;
    QLabel* versionLabel;
    QLabel* copyrightLabel;
    QLabel* pictureLabel;
    QPushButton* okButton;

  protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace sarnaby::desktop
