// The drives dialog: which drives the all-drives scope searches.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

class TfrmOptDrive : public QDialog {
    Q_OBJECT
  public:
    // Runs FormCreate: AvailableDrives must have been built before.
    explicit TfrmOptDrive(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void lstDrivesClick();
    void cmdDriveCloseClick();

    QListWidget* lstDrives;
    QPushButton* cmdDriveClose;

  protected:
    void showEvent(QShowEvent* event) override;
};
