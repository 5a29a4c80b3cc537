// The options dialog: the order of the index rows, the optional columns, the page cache,
// relative links, the search page and its search over the pages' text, the modern style of
// the index pages, and the output folder they go to.
#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sarnaby::desktop {

class OptionsDialog : public QDialog {
    Q_OBJECT
  public:
    // Sets the captions and loads the settings into the controls: the settings must have
    // been read before.
    explicit OptionsDialog(QWidget* parent = nullptr);

    void SetCaptions();
    void takeOptions();
    // A folder chooser for the output folder, opened at the one in the field.
    void chooseOutputDir();
    void cancelOptions();

    QGroupBox* sortOrderGroup;
    QRadioButton* sortByTitleButton;
    QRadioButton* sortByFileNameButton;
    QRadioButton* sortBySizeButton;
    QRadioButton* sortByDateButton;
    QGroupBox* fieldsGroup;
    QCheckBox* fileNameCheckBox;
    QCheckBox* sizeCheckBox;
    QCheckBox* dateCheckBox;
    QCheckBox* pageCacheCheckBox;
    QCheckBox* relativeLinksCheckBox;
    QCheckBox* searchPageCheckBox;
    QCheckBox* searchTextCheckBox; // enabled only with the search page
    QCheckBox* modernStyleCheckBox;
    QLabel* outputDirLabel;
    QLineEdit* outputDirField; // empty: the index pages go into the trees
    QPushButton* chooseOutputDirButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void LoadControls();
    // In the order of the sort values 1 to 4.
    std::array<QRadioButton*, 4> SortButtons() const;
};

} // namespace sarnaby::desktop
