// The drive box and the directory list that choose a directory, as a pair: the main window
// and the cache folder dialog each hold one.
#pragma once

#include <QComboBox>
#include <QTreeWidget>

#include <map>
#include <string>

namespace sarnaby::desktop {

// The way down from the open directory's drive root to the open directory, then the open
// directory's sub-directories. A double click or Enter on an entry opens it; an entry that is
// only highlighted is not open.
class DirectoryList : public QTreeWidget {
    Q_OBJECT
  public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // The open directory: a full path without a trailing '/' (except "/").
    const std::string& Directory() const { return directory_; }

    // Opens Path. False, with nothing changed, when it cannot be read.
    bool OpenDirectory(const std::string& Path);
    // Opens the directory that was open last on the drive, or else its root. False, with
    // nothing changed, when neither can be read (a drive without a medium).
    bool OpenDrive(char Letter);

  signals:
    // Another directory is open.
    void DirectoryOpened();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Every entry is always shown: no branch marks to fold or unfold.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

  private:
    void OpenItem(QTreeWidgetItem* item);
    void Show(const std::string& directory, const std::vector<std::string>& subDirs);

    std::string directory_;
    std::map<char, std::string> lastOnDrive_;
};

// A drive letter with its mount point, as the drive box and the drives list show it:
// "D:  /mnt/data".
QString DriveCaption(char Letter);

// The drives of the drive table. Choosing one moves the attached directory list to it; when
// that fails, the box goes back to the list's drive without a message. The box always shows
// the drive of the list's open directory.
class DriveBox : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveBox(QWidget* parent = nullptr);

    void AttachDirectoryList(DirectoryList* list);
    // The selected drive letter.
    char Drive() const;
    // What the user's choice of a drive does.
    void ChooseDrive(char Letter);

  signals:
    // The user chose a drive and the directory list has moved to it.
    void DriveChanged();

  private:
    void ShowDrive(char Letter);

    DirectoryList* list_ = nullptr;
};

} // namespace sarnaby::desktop
