// The drives dialog: which drives the all-drives scope searches.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace sarnaby::desktop {

class DrivesDialog : public QDialog {
    Q_OBJECT
  public:
    // Fills the list with the available drives, which must have been built before.
    explicit DrivesDialog(QWidget* parent = nullptr);

    void FillDriveList();
    // The captions and the selected drives; run on each showing.
    void LoadControls();
    void takeSelectedDrives();
    void closeDrives();

    QListWidget* driveList;
    QPushButton* closeButton;

  protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace sarnaby::desktop
