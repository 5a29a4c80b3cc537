// The result dialog: the directory just indexed and the three run counters. It closes itself
// 3 seconds after it is shown.
#pragma once

#include "base/FrontEnd.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QTimer;

class ResultDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ResultDialog(QWidget* parent = nullptr);

    // The two lines and the counts that the next showing shows.
    void SetResult(const std::string& Directory, const std::string& Message,
                   const RunCounts& Counts);

    void FormShow();
    void closeAfterShowing();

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

  private:
    RunCounts counts_;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
