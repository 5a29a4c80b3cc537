/*
 * Lets the user walk the directories in a tree and switch drives in a combo box, each following
 * the other. Paths, drive letters, double clicks and Enter all end in OpenDirectory, which reads
 * the directory before it touches the view, then stores it and emits DirectoryOpened. The box
 * answers that signal by selecting the matching drive, and a choice in the box goes to the list
 * through OpenDrive. AttachDirectoryList has to join the two before a choice has an effect.
 */
#include "desktop/widgets/DirectoryControls.h"

#include "base/Paths.h"
#include "desktop/widgets/QtText.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace sarnaby::desktop {

using base::IsInsideDirectory, base::WithoutTrailingSlash;
using platform::DriveOfPath, platform::DriveRoot;

namespace fs = std::filesystem;

namespace {

constexpr int PathRole = Qt::UserRole;

// Works on the text of the path alone, so symbolic links stay unresolved: "/home/a/../b/" becomes
// "/home/b".
std::string NormalPath(const std::string& path) {
    std::error_code ignored;
    return WithoutTrailingSlash(fs::absolute(path, ignored).lexically_normal().string());
}

// Sub-directory names without hidden ones, in the order the walks use: letter case ignored
// through the locale's collation, equal names by byte value. False when unreadable.
bool ReadSubDirs(const std::string& directory, std::vector<std::string>& names) {
    std::error_code error;
    fs::directory_iterator it(directory, error);
    if (error) {
        return false;
    }
    names.clear();
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) {
            return false;
        }
        const std::string name = it->path().filename().string();
        std::error_code notDirectory;
        // is_directory follows links, so a link to a directory is listed; an entry that cannot be
        // examined counts as no directory instead of throwing.
        if (name.front() != '.' && it->is_directory(notDirectory)) {
            names.push_back(name);
        }
    }
    platform::SortSubDirNames(names);
    return true;
}

// The root that the way down starts from: the root of the directory's drive, or "/" when the
// directory lies outside it.
std::string WayDownRoot(const std::string& directory) {
    const std::string root = DriveRoot(DriveOfPath(directory));
    return !root.empty() && IsInsideDirectory(directory, root) ? root : "/";
}

QTreeWidgetItem* AddEntry(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& text,
                          const std::string& path, const QIcon& icon) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setIcon(0, icon);
    // Stored as bytes, not as a QString, because a name that is invalid in the locale's encoding
    // would not survive the way to UTF-16 and back.
    item->setData(0, PathRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    return item;
}

} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // This stops only the user's folding; expandAll in Show still works.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(12);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OpenItem(item); });
}

bool DirectoryList::OpenDirectory(const std::string& Path) {
    const std::string directory = NormalPath(Path);
    std::vector<std::string> subDirs;
    if (directory.empty() || !ReadSubDirs(directory, subDirs)) {
        return false;
    }
    Show(directory, subDirs);
    // Stored before the signal, because the drive box reads Directory() while answering it.
    directory_ = directory;
    lastOnDrive_[DriveOfPath(directory)] = directory;
    emit DirectoryOpened();
    return true;
}

bool DirectoryList::OpenDrive(char Letter) {
    const auto last = lastOnDrive_.find(Letter);
    // A remembered directory that can no longer be read falls through to the drive's root.
    if (last != lastOnDrive_.end() && OpenDirectory(last->second)) {
        return true;
    }
    const std::string root = DriveRoot(Letter);
    return !root.empty() && OpenDirectory(root);
}

void DirectoryList::Show(const std::string& directory, const std::vector<std::string>& subDirs) {
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // With the drive root "/mnt/data", the directory "/mnt/data/a/b" gives the nested entries
    // "/mnt/data", "a" and "b". At the root itself the relative path is ".", which is skipped, so
    // the root entry is the open one.
    std::string path = WayDownRoot(directory);
    QTreeWidgetItem* open = AddEntry(nullptr, this, ToQt(path), path, openIcon);
    for (const fs::path& part : fs::path(directory).lexically_relative(path)) {
        if (part == ".") {
            continue;
        }
        path = (fs::path(path) / part).string();
        open = AddEntry(open, this, ToQt(part.string()), path, openIcon);
    }
    for (const std::string& name : subDirs) {
        AddEntry(open, this, ToQt(name), (fs::path(directory) / name).string(), closedIcon);
    }
    expandAll();
    setCurrentItem(open);
    scrollToItem(open);
}

void DirectoryList::OpenItem(QTreeWidgetItem* item) {
    if (item != nullptr) {
        // The path is copied out of the item first: a successful opening clears the tree and
        // deletes this item.
        OpenDirectory(item->data(0, PathRole).toByteArray().toStdString());
    }
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenItem(currentItem());
        // Accepted and not passed on, so that Enter does not also press the default button of a
        // surrounding dialog.
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

QString DriveCaption(char Letter) {
    // One arg call fills both places, so a percent sign in the mount point is not taken for a
    // place marker.
    return QStringLiteral("%1:  %2").arg(QChar::fromLatin1(Letter), ToQt(DriveRoot(Letter)));
}

DriveBox::DriveBox(QWidget* parent) : QComboBox(parent) {
    for (const platform::Drive& drive : platform::DriveTable()) {
        addItem(DriveCaption(drive.Letter), QChar(drive.Letter));
    }
    // activated comes only from the user's choice, not from setCurrentIndex, so ShowDrive cannot
    // set off another change of drive.
    connect(this, &QComboBox::activated, this,
            [this](int index) { ChooseDrive(itemData(index).toChar().toLatin1()); });
}

void DriveBox::AttachDirectoryList(DirectoryList* list) {
    list_ = list;
    connect(list, &DirectoryList::DirectoryOpened, this,
            [this] { ShowDrive(DriveOfPath(list_->Directory())); });
    // A directory opened before the attachment sends no further signal, so its drive is shown
    // here.
    ShowDrive(DriveOfPath(list->Directory()));
}

char DriveBox::Drive() const {
    // Without a selection the letter comes from the open directory, or from "/" while no list is
    // attached.
    return currentIndex() < 0 ? DriveOfPath(list_ ? list_->Directory() : "/")
                              : currentData().toChar().toLatin1();
}

void DriveBox::ChooseDrive(char Letter) {
    if (list_ == nullptr) {
        return;
    }
    if (list_->OpenDrive(Letter)) {
        // By now DirectoryOpened has already set the box to the drive of the opened directory.
        emit DriveChanged();
    } else {
        ShowDrive(DriveOfPath(list_->Directory()));
    }
}

void DriveBox::ShowDrive(char Letter) {
    // A letter that is not in the box gives index -1, which clears the selection.
    setCurrentIndex(findData(QChar(Letter)));
}

} // namespace sarnaby::desktop
