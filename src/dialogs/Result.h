// The result dialog: the directory just indexed and the three run counters. It closes itself
// 3 seconds after it is shown.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QTimer;

class TfrmResult : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmResult(QWidget* parent = nullptr);

    // The two lines that the next showing shows.
    void SetResultDirectory(const std::string& Directory, const std::string& Message);

    void FormShow();
    void ResultShowTimer();

    QLabel* lblResultDir;
    QLabel* lblResultDirVal;
    QLabel* lblResultErrMsg;
    QLabel* lblResultCreate;
    QLineEdit* txtResultCreateVal;
    QLabel* lblResultChange;
    QLineEdit* txtResultChangeVal;
    QLabel* lblResultDelete;
    QLineEdit* txtResultDeleteVal;
    QTimer* ResultShow;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
