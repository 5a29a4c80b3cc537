#include "desktop/dialogs/DrivesDialog.h"

#include "base/Messages.h"
#include "desktop/widgets/DialogFrame.h"
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/widgets/QtText.h"
#include "settings/Settings.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace sarnaby::desktop {

namespace Msg = base::Msg;
using base::GetMsg;
using settings::CurrentSettings;

namespace {

// A multiple-selection list in which a drag selects nothing more: each click toggles one item.
class ToggleList : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() == Qt::NoButton) {
            QListWidget::mouseMoveEvent(event);
        }
    }
};

// Only a selected drive shows the focus frame: on an unselected one it would read as chosen.
class FocusOnSelectedDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected)) {
            option->state &= ~QStyle::State_HasFocus;
        }
    }
};

} // namespace

DrivesDialog::DrivesDialog(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    SetDialogFrame(*this, *layout, "drivesDialog", QStringLiteral("Laufwerke"));

    driveList = new ToggleList(this);
    driveList->setObjectName(QStringLiteral("driveList"));
    // Each click or space toggles one drive; there is no range selection.
    driveList->setSelectionMode(QAbstractItemView::MultiSelection);
    driveList->setItemDelegate(new FocusOnSelectedDelegate(driveList));
    driveList->setFixedSize(240, 150);
    layout->addWidget(driveList);

    closeButton = new QPushButton(QStringLiteral("OK"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true);
    layout->addWidget(closeButton, 0, Qt::AlignHCenter);

    connect(driveList, &QListWidget::itemSelectionChanged, this, &DrivesDialog::takeSelectedDrives);
    connect(closeButton, &QPushButton::clicked, this, &DrivesDialog::closeDrives);
    FillDriveList();
}

// The letters stand at every second position of AvailableDrives ("C,D,"); each item shows
// the letter with its mount point, as the drive box does.
void DrivesDialog::FillDriveList() {
    for (std::size_t pos = 0; pos < CurrentSettings().AvailableDrives.size(); pos += 2) {
        driveList->addItem(DriveCaption(CurrentSettings().AvailableDrives[pos]));
    }
}

// Selects the items that the selected drives name, in list order: a letter that matches no item
// holds the cursor, so the drives after it stay unselected. Nothing is deselected.
void DrivesDialog::LoadControls() {
    setWindowTitle(ToQt(GetMsg(Msg::DrivesScope)));
    closeButton->setText(ToQt(GetMsg(Msg::ResultClose)));
    const QSignalBlocker quiet(driveList);
    std::size_t cursor = 0;
    for (int row = 0; row < driveList->count() && cursor < CurrentSettings().SelectedDrives.size();
         ++row) {
        QListWidgetItem* item = driveList->item(row);
        if (item->text().front() == QChar::fromLatin1(CurrentSettings().SelectedDrives[cursor])) {
            item->setSelected(true);
            cursor += 2;
        }
    }
}

void DrivesDialog::showEvent(QShowEvent* event) {
    LoadControls();
    QDialog::showEvent(event);
}

void DrivesDialog::takeSelectedDrives() {
    std::string selected;
    for (int row = 0; row < driveList->count(); ++row) {
        if (driveList->item(row)->isSelected()) {
            selected += FromQt(driveList->item(row)->text().left(1)) + ",";
        }
    }
    settings::SetSelectedDrives(selected);
}

void DrivesDialog::closeDrives() {
    accept();
}

} // namespace sarnaby::desktop
