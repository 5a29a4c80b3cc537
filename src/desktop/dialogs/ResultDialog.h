// The result dialog: the directory just indexed and the three run counters. It closes itself
// 3 seconds after it is shown.
#pragma once

#include "base/FrontEnd.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QTimer;

namespace sarnaby::desktop {

class ResultDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ResultDialog(QWidget* parent = nullptr);

    // The two lines and the counts that the next showing shows.
    void SetResult(const std::string& Directory, const std::string& Message,
                   const base::RunCounts& Counts);

    // The captions and the counts, and the timer that closes the dialog; run on each
    // showing.
    void StartShowing();
    void closeAfterShowing();

    QLabel* headingLabel;
    QLabel* directoryLabel;
    QLabel* messageLabel;
    QLabel* newLabel;
    QLineEdit* newCountField;
    QLabel* changedLabel;
    QLineEdit* changedCountField;
    QLabel* deletedLabel;
    QLineEdit* deletedCountField;
    QTimer* closeTimer;

  private:
    base::RunCounts counts_;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

} // namespace sarnaby::desktop
