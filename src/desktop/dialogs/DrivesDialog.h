// The drives dialog: which drives the all-drives scope searches.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

class DrivesDialog : public QDialog {
    Q_OBJECT
  public:
    // Runs FormCreate: the available drives must have been built before.
    explicit DrivesDialog(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void takeSelectedDrives();
    void closeDrives();

    QListWidget* lstDrives;
    QPushButton* cmdDriveClose;

  protected:
    void showEvent(QShowEvent* event) override;
};
