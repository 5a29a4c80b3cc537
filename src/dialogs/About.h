// The about box: the product's name, version and maker.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Joined to message 101 "Version ": the label reads "Version  2.0.1".
inline constexpr const char* AboutVersionText = " 2.0.1";

class TfrmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    void FormShow();
    void cmdOKClick();

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* Label1;
    QLabel* imgAbout;
    QPushButton* cmdOK;

  protected:
    void showEvent(QShowEvent* event) override;
};
