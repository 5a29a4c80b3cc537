// The options dialog: the order of the index rows, the optional columns, the page cache and
// relative links.
#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class OptionsDialog : public QDialog {
    Q_OBJECT
  public:
    // Runs FormCreate: the settings must have been read before.
    explicit OptionsDialog(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void takeOptions();
    void cancelOptions();

    QGroupBox* GroupBox1;
    QRadioButton* optTitle;
    QRadioButton* optFile;
    QRadioButton* optSize;
    QRadioButton* optDate;
    QGroupBox* GroupBox2;
    QCheckBox* chkFile;
    QCheckBox* chkSize;
    QCheckBox* chkDate;
    QCheckBox* chkPageCache;
    QCheckBox* chkRelative;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void LoadControls();
    // In the order of the sort values 1 to 4.
    std::array<QRadioButton*, 4> SortButtons() const;
};
