// The options dialog: the order of the index rows, the optional columns, the page cache,
// relative links, the search page and its search over the pages' text, the modern style of
// the index pages, and what the console chooses too: the style sheet, the names left out and
// the output folder the pages go to; with whether the next Start gives these options to trees
// indexed before.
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
    void chooseStyleSheet();

    // True when the next run is to give the options to trees indexed before, in place of
    // their own; the run that took it calls TreesGiven.
    bool GivesOptionsToIndexedTrees() const;
    void TreesGiven();

    QGroupBox* sortOrderGroup;
    QRadioButton* sortByTitleButton;
    QRadioButton* sortByFileNameButton;
    QRadioButton* sortBySizeButton;
    QRadioButton* sortByDateButton;
    QRadioButton* sortNoneButton; // the listing order, the stored Sort 0
    QGroupBox* fieldsGroup;
    QCheckBox* fileNameCheckBox;
    QCheckBox* sizeCheckBox;
    QCheckBox* dateCheckBox;
    QCheckBox* pageCacheCheckBox;
    QCheckBox* relativeLinksCheckBox;
    QCheckBox* searchPageCheckBox;
    QCheckBox* searchTextCheckBox; // enabled only with the search page
    QCheckBox* modernStyleCheckBox;
    QGroupBox* treeChoicesGroup;
    QCheckBox* applyToIndexedCheckBox; // for one run, never stored
    QLabel* styleSheetLabel;
    QLineEdit* styleSheetField;
    QPushButton* styleSheetButton;
    QLabel* excludeLabel;
    QLineEdit* excludeField; // names separated by blanks
    QLabel* outputDirLabel;
    QLineEdit* outputDirField; // empty: the index pages go into the trees
    QPushButton* chooseOutputDirButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void BuildTreeChoices(QLayout* layout);
    void LoadControls();
    // In the order of the sort values 1 to 4.
    std::array<QRadioButton*, 4> SortButtons() const;
};

} // namespace sarnaby::desktop
