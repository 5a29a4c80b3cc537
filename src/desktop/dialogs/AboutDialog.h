// The about box: the product's name, version and maker.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Joined to message 101 "Version " after a blank: the label reads "Version  2.0.1".

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);

    void FormShow();
    void closeAbout();

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* Label1;
    QLabel* imgAbout;
    QPushButton* cmdOK;

  protected:
    void showEvent(QShowEvent* event) override;
};
