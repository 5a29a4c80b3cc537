// The cache folder dialog: the browser cache folder chosen by hand.
#pragma once

#include <QDialog>

class QPushButton;

namespace sarnaby::desktop {

class DirectoryList;
class DriveBox;

// Choosing a drive is the drive box's own work (it moves the list, or goes back when the
// drive cannot be read).
class CacheFolderDialog : public QDialog {
    Q_OBJECT
  public:
    // The directory list opens the working directory.
    explicit CacheFolderDialog(QWidget* parent = nullptr);

    void SetCaptions();
    void takeCacheFolder();

    DirectoryList* directoryList;
    DriveBox* driveBox;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

} // namespace sarnaby::desktop
