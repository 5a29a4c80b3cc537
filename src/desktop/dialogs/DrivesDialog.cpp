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

    lstDrives = new ToggleList(this);
    lstDrives->setObjectName(QStringLiteral("lstDrives"));
    // Each click or space toggles one drive; there is no range selection.
    lstDrives->setSelectionMode(QAbstractItemView::MultiSelection);
    lstDrives->setItemDelegate(new FocusOnSelectedDelegate(lstDrives));
    lstDrives->setFixedSize(240, 150);
    layout->addWidget(lstDrives);

    cmdDriveClose = new QPushButton(QStringLiteral("OK"), this);
    cmdDriveClose->setObjectName(QStringLiteral("cmdDriveClose"));
    cmdDriveClose->setDefault(true);
    layout->addWidget(cmdDriveClose, 0, Qt::AlignHCenter);

    connect(lstDrives, &QListWidget::itemSelectionChanged, this, &DrivesDialog::takeSelectedDrives);
    connect(cmdDriveClose, &QPushButton::clicked, this, &DrivesDialog::closeDrives);
    FormCreate();
}

// The letters stand at every second position of AvailableDrives ("C,D,"); each item shows
// the letter with its mount point, as the drive box does.
void DrivesDialog::FormCreate() {
    for (std::size_t pos = 0; pos < CurrentSettings().AvailableDrives.size(); pos += 2) {
        lstDrives->addItem(DriveCaption(CurrentSettings().AvailableDrives[pos]));
    }
}

// Selects the items that the selected drives name, in list order: a letter that matches no item
// holds the cursor, so the drives after it stay unselected. Nothing is deselected.
void DrivesDialog::FormShow() {
    setWindowTitle(ToQt(GetMsg(Msg::DrivesScope)));
    cmdDriveClose->setText(ToQt(GetMsg(Msg::ResultClose)));
    const QSignalBlocker quiet(lstDrives);
    std::size_t cursor = 0;
    for (int row = 0; row < lstDrives->count() && cursor < CurrentSettings().SelectedDrives.size();
         ++row) {
        QListWidgetItem* item = lstDrives->item(row);
        if (item->text().front() == QChar::fromLatin1(CurrentSettings().SelectedDrives[cursor])) {
            item->setSelected(true);
            cursor += 2;
        }
    }
}

void DrivesDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void DrivesDialog::takeSelectedDrives() {
    std::string selected;
    for (int row = 0; row < lstDrives->count(); ++row) {
        if (lstDrives->item(row)->isSelected()) {
            selected += FromQt(lstDrives->item(row)->text().left(1)) + ",";
        }
    }
    SetSelectedDrives(selected);
}

void DrivesDialog::closeDrives() {
    accept();
}
