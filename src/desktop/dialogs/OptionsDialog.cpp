/*
 * Lets the user edit the indexing options held in the shared settings. The constructor builds the
 * controls before it captions and loads them, since both later steps use the widgets. Each showing
 * copies the settings into the controls and OK writes them back; in between, edits live in the
 * widgets alone. The box for trees indexed earlier stands apart: it is neither loaded nor stored
 * here, but read and cleared through two methods of its own.
 */
#include "desktop/dialogs/OptionsDialog.h"

#include "base/Messages.h"
#include "desktop/widgets/DialogFrame.h"
#include "desktop/widgets/QtText.h"
#include "settings/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace sarnaby::desktop {

namespace Msg = base::Msg;
using base::GetMsg;

namespace {

// Works for a Control that can be built from a text and a parent. For a QLineEdit that text is the
// field's content, not a label, so the fields pass "". Parent and layout are separate arguments
// because a control may sit in a nested row, which is a layout and cannot be a parent widget.
template <typename Control>
Control* AddControl(QWidget* parent, QLayout* layout, const char* name, const QString& caption) {
    auto* control = new Control(caption, parent);
    control->setObjectName(QLatin1String(name));
    // The group's title is bold; its items are not (an explicit weight, or they inherit it).
    QFont plain = parent->font();
    plain.setBold(false);
    control->setFont(plain);
    layout->addWidget(control);
    return control;
}

// The group gets its own vertical layout here, so callers can add items through group->layout()
// and may cast it to QVBoxLayout.
QGroupBox* AddGroup(QWidget* parent, QLayout* layout, const char* name, const QString& caption) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QLatin1String(name));
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    group->setLayout(new QVBoxLayout);
    layout->addWidget(group);
    return group;
}

// The settings take these choices as numbers, 1 for ticked and 0 for not.
int32_t Flag(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

// The names of the field, split at blanks; a pattern that holds a blank writes it as '?'.
std::vector<std::string> NamesOf(const QLineEdit* field) {
    // Runs of blanks count as one separator: "  old  *.bak " gives "old" and "*.bak", and an empty
    // field gives an empty list.
    std::vector<std::string> names;
    for (const QString& name : field->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        names.push_back(FromQt(name));
    }
    return names;
}

// Undoes NamesOf as long as no name holds a blank: "old" and "*.bak" are shown as "old *.bak".
QString FieldTextOf(const std::vector<std::string>& names) {
    QStringList shown;
    for (const std::string& name : names) {
        shown.append(ToQt(name));
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    BuildControls();
    SetCaptions();
    LoadControls();
}

// The captions given to the controls here stand only until SetCaptions, which the constructor runs
// next. Some tooltips are set here and others there, so a change to one may belong in either
// method.
void OptionsDialog::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    SetDialogFrame(*this, *layout, "optionsDialog", QStringLiteral("Optionen"));

    auto* groups = new QHBoxLayout;
    layout->addLayout(groups);
    sortOrderGroup = AddGroup(this, groups, "sortOrderGroup", QStringLiteral("Sortieren nach"));
    sortByTitleButton = AddControl<QRadioButton>(sortOrderGroup, sortOrderGroup->layout(),
                                                 "sortByTitleButton", "Titel");
    sortByFileNameButton = AddControl<QRadioButton>(sortOrderGroup, sortOrderGroup->layout(),
                                                    "sortByFileNameButton", "Dateiname");
    sortBySizeButton = AddControl<QRadioButton>(sortOrderGroup, sortOrderGroup->layout(),
                                                "sortBySizeButton", "Größe");
    sortByDateButton = AddControl<QRadioButton>(sortOrderGroup, sortOrderGroup->layout(),
                                                "sortByDateButton", "Datum");
    sortNoneButton = AddControl<QRadioButton>(sortOrderGroup, sortOrderGroup->layout(),
                                              "sortNoneButton", "Keine");
    auto* exclusiveSort = new QButtonGroup(this);
    // SortButtons reads the members, so the four buttons must exist by now.
    for (QRadioButton* button : SortButtons()) {
        exclusiveSort->addButton(button);
    }
    // Joins the same exclusive group, so choosing no order clears the other four and the reverse.
    // It is added apart because SortButtons holds just the buttons that stand for a stored number.
    exclusiveSort->addButton(sortNoneButton);

    fieldsGroup = AddGroup(this, groups, "fieldsGroup", QStringLiteral("Felder"));
    fileNameCheckBox =
        AddControl<QCheckBox>(fieldsGroup, fieldsGroup->layout(), "fileNameCheckBox", "Dateiname");
    sizeCheckBox =
        AddControl<QCheckBox>(fieldsGroup, fieldsGroup->layout(), "sizeCheckBox", "Größe");
    dateCheckBox =
        AddControl<QCheckBox>(fieldsGroup, fieldsGroup->layout(), "dateCheckBox", "Datum");
    // The stretch takes up the spare height, so three boxes stay together at the top beside the
    // taller group of five buttons. QLayout itself has no addStretch, hence the cast to the type
    // that AddGroup created.
    static_cast<QVBoxLayout*>(fieldsGroup->layout())->addStretch();
    pageCacheCheckBox = AddControl<QCheckBox>(this, layout, "pageCacheCheckBox",
                                              "Seiten nur lesen, wenn sie sich geändert haben");
    relativeLinksCheckBox =
        AddControl<QCheckBox>(this, layout, "relativeLinksCheckBox", "Relative links");
    relativeLinksCheckBox->setToolTip(ToQt(GetMsg(Msg::RelativeLinksTip)));
    searchPageCheckBox =
        AddControl<QCheckBox>(this, layout, "searchPageCheckBox", "Search page over all titles");
    searchPageCheckBox->setToolTip(ToQt(GetMsg(Msg::SearchPageTip)));
    searchTextCheckBox =
        AddControl<QCheckBox>(this, layout, "searchTextCheckBox", "Search the pages' text too");
    searchTextCheckBox->setToolTip(ToQt(GetMsg(Msg::SearchTextTip)));
    // Searching the text is a choice within the search page, so its box can be used only while
    // that one is ticked. Disabling it leaves its tick as it was.
    connect(searchPageCheckBox, &QCheckBox::toggled, searchTextCheckBox, &QWidget::setEnabled);
    modernStyleCheckBox = AddControl<QCheckBox>(this, layout, "modernStyleCheckBox", "Modern");
    modernStyleCheckBox->setToolTip(ToQt(GetMsg(Msg::ModernStyleTip)));
    BuildTreeChoices(layout);

    auto* outputRow = new QHBoxLayout;
    layout->addLayout(outputRow);
    outputDirLabel = new QLabel(this);
    outputDirField = new QLineEdit(this);
    outputDirField->setObjectName(QStringLiteral("outputDirField"));
    // A buddy lets a shortcut letter in the label's text, marked with '&', move the focus to the
    // field.
    outputDirLabel->setBuddy(outputDirField);
    chooseOutputDirButton = new QPushButton(this);
    chooseOutputDirButton->setObjectName(QStringLiteral("chooseOutputDirButton"));
    outputRow->addWidget(outputDirLabel);
    // The stretch of 1 gives the row's spare width to the path, while label and button keep their
    // own.
    outputRow->addWidget(outputDirField, 1);
    outputRow->addWidget(chooseOutputDirButton);
    connect(chooseOutputDirButton, &QPushButton::clicked, this, &OptionsDialog::chooseOutputDir);

    const OkCancelButtons buttons = AddOkCancelRow(*this, *layout, "okButton", "cancelButton");
    okButton = buttons.Ok;
    cancelButton = buttons.Cancel;
    connect(okButton, &QPushButton::clicked, this, &OptionsDialog::takeOptions);
    connect(cancelButton, &QPushButton::clicked, this, &OptionsDialog::cancelOptions);
}

// Adds the group at the current end of the layout, so the place of the call in BuildControls
// decides where it appears. The two rows are nested layouts, but their controls have the group as
// parent, from which AddControl takes the font.
void OptionsDialog::BuildTreeChoices(QLayout* layout) {
    treeChoicesGroup =
        AddGroup(this, layout, "treeChoicesGroup", QStringLiteral("Bäume und Stilvorlage"));
    QLayout* items = treeChoicesGroup->layout();
    applyToIndexedCheckBox = AddControl<QCheckBox>(
        treeChoicesGroup, items, "applyToIndexedCheckBox", "Auf früher indizierte Bäume anwenden");
    auto* styleSheetRow = new QHBoxLayout;
    // addLayout belongs to the box layouts and not to QLayout, so the pointer is cast back to what
    // AddGroup made.
    static_cast<QVBoxLayout*>(items)->addLayout(styleSheetRow);
    styleSheetLabel =
        AddControl<QLabel>(treeChoicesGroup, styleSheetRow, "styleSheetLabel", "Stilvorlage:");
    styleSheetField = AddControl<QLineEdit>(treeChoicesGroup, styleSheetRow, "styleSheetField", "");
    styleSheetButton =
        AddControl<QPushButton>(treeChoicesGroup, styleSheetRow, "styleSheetButton", "Wählen");
    styleSheetLabel->setBuddy(styleSheetField);
    auto* excludeRow = new QHBoxLayout;
    static_cast<QVBoxLayout*>(items)->addLayout(excludeRow);
    excludeLabel = AddControl<QLabel>(treeChoicesGroup, excludeRow, "excludeLabel", "Auslassen:");
    excludeField = AddControl<QLineEdit>(treeChoicesGroup, excludeRow, "excludeField", "");
    excludeLabel->setBuddy(excludeField);
    connect(styleSheetButton, &QPushButton::clicked, this, &OptionsDialog::chooseStyleSheet);
}

// Needs every control built. Showing the dialog does not run it, so a changed message table
// reaches an existing dialog only through another call.
void OptionsDialog::SetCaptions() {
    setWindowTitle(ToQt(GetMsg(Msg::OptionsCaption)));
    sortOrderGroup->setTitle(ToQt(GetMsg(Msg::SortFor)));
    sortByTitleButton->setText(ToQt(GetMsg(Msg::SortTitle)));
    sortByFileNameButton->setText(ToQt(GetMsg(Msg::SortFileName)));
    sortBySizeButton->setText(ToQt(GetMsg(Msg::SortSize)));
    sortByDateButton->setText(ToQt(GetMsg(Msg::SortDate)));
    sortNoneButton->setText(ToQt(GetMsg(Msg::SortNone)));
    fieldsGroup->setTitle(ToQt(GetMsg(Msg::Fields)));
    // The fields share their messages with the sort orders above, so rewording one of these texts
    // changes both groups.
    fileNameCheckBox->setText(ToQt(GetMsg(Msg::SortFileName)));
    sizeCheckBox->setText(ToQt(GetMsg(Msg::SortSize)));
    dateCheckBox->setText(ToQt(GetMsg(Msg::SortDate)));
    pageCacheCheckBox->setText(ToQt(GetMsg(Msg::PageCacheOption)));
    relativeLinksCheckBox->setText(ToQt(GetMsg(Msg::RelativeLinks)));
    searchPageCheckBox->setText(ToQt(GetMsg(Msg::SearchPageOption)));
    searchTextCheckBox->setText(ToQt(GetMsg(Msg::SearchTextOption)));
    modernStyleCheckBox->setText(ToQt(GetMsg(Msg::ModernStyleOption)));
    treeChoicesGroup->setTitle(ToQt(GetMsg(Msg::TreeChoicesGroup)));
    applyToIndexedCheckBox->setText(ToQt(GetMsg(Msg::ApplyToIndexedTrees)));
    applyToIndexedCheckBox->setToolTip(ToQt(GetMsg(Msg::ApplyToIndexedTip)));
    styleSheetLabel->setText(ToQt(GetMsg(Msg::StyleSheetOption)));
    excludeLabel->setText(ToQt(GetMsg(Msg::ExcludeOption)));
    styleSheetButton->setText(ToQt(GetMsg(Msg::StyleSheetButton)));
    excludeField->setToolTip(ToQt(GetMsg(Msg::ExcludeTip)));
    outputDirLabel->setText(ToQt(GetMsg(Msg::OutputDirOption)));
    outputDirField->setToolTip(ToQt(GetMsg(Msg::OutputDirTip)));
    chooseOutputDirButton->setText(ToQt(GetMsg(Msg::ChooseOutputDir)));
    okButton->setText(ToQt(GetMsg(Msg::OptionsOk)));
    cancelButton->setText(ToQt(GetMsg(Msg::OptionsCancel)));
}

void OptionsDialog::showEvent(QShowEvent* event) {
    // Loading before the dialog appears replaces edits left over from a cancelled showing with the
    // stored values.
    LoadControls();
    QDialog::showEvent(event);
}

// A sort order outside 1 to 4 leaves the pages in listing order.
void OptionsDialog::LoadControls() {
    const settings::IndexSettings& settings = settings::CurrentSettings();
    fileNameCheckBox->setChecked(settings.FieldFileName == 1);
    sizeCheckBox->setChecked(settings.FieldSize == 1);
    dateCheckBox->setChecked(settings.FieldDate == 1);
    // Here any value but 0 counts as on, whereas the flags for fields and search need exactly 1.
    // OK writes back plain 0 or 1 in either case.
    pageCacheCheckBox->setChecked(settings.PageCache != 0);
    relativeLinksCheckBox->setChecked(settings.Links == settings::RelativeLinks);
    searchPageCheckBox->setChecked(settings.SearchPage == 1);
    searchTextCheckBox->setChecked(settings.SearchText == 1);
    // The toggled signal comes only when a tick changes, so loading an unticked box that was
    // unticked before would not reach the connection. The state is therefore set directly.
    searchTextCheckBox->setEnabled(searchPageCheckBox->isChecked());
    modernStyleCheckBox->setChecked(settings.Style == settings::ModernStyle);
    outputDirField->setText(ToQt(settings.OutputDir));
    if (settings.SortOrder >= 1 && settings.SortOrder <= 4) {
        // The range check above keeps the index inside the array: order 3 takes element 2, the
        // size button.
        SortButtons()[static_cast<std::size_t>(settings.SortOrder - 1)]->setChecked(true);
    } else {
        sortNoneButton->setChecked(true);
    }
    styleSheetField->setText(ToQt(settings.StyleSheet));
    excludeField->setText(FieldTextOf(settings.Exclude));
}

// The order is part of the stored format: element i stands for sort order i + 1. LoadControls and
// takeOptions both count on it, so moving a button here would change the meaning of saved
// settings.
std::array<QRadioButton*, 4> OptionsDialog::SortButtons() const {
    return {sortByTitleButton, sortByFileNameButton, sortBySizeButton, sortByDateButton};
}

void OptionsDialog::takeOptions() {
    // Starts from the stored number so that an unknown one can survive. With 7 stored and no order
    // chosen, the loop finds no button and 7 stays; with 2 stored, the same choice ends in 0;
    // choosing size gives 3 whatever was stored.
    int32_t sortOrder = settings::CurrentSettings().SortOrder;
    const std::array<QRadioButton*, 4> sortButtons = SortButtons();
    for (std::size_t i = 0; i < sortButtons.size(); ++i) {
        if (sortButtons[i]->isChecked()) {
            sortOrder = static_cast<int32_t>(i + 1);
        }
    }
    // Any stored value outside 1 to 4 sorts nothing: one the user left as it was stays.
    if (sortNoneButton->isChecked() && sortOrder >= 1 && sortOrder <= 4) {
        sortOrder = 0;
    }
    settings::SetIndexOptions(sortOrder, Flag(fileNameCheckBox), Flag(sizeCheckBox),
                              Flag(dateCheckBox));
    settings::SetPageCacheChoice(Flag(pageCacheCheckBox));
    settings::SetLinks(relativeLinksCheckBox->isChecked() ? settings::RelativeLinks
                                                          : settings::AbsoluteLinks);
    settings::SetSearchPage(Flag(searchPageCheckBox));
    // Read from the tick even while the box is disabled, so the choice is kept for when the search
    // page is turned on again.
    settings::SetSearchText(Flag(searchTextCheckBox));
    settings::SetStyle(modernStyleCheckBox->isChecked() ? settings::ModernStyle
                                                        : settings::ClassicStyle);
    settings::SetStyleSheet(FromQt(styleSheetField->text()));
    settings::SetExclude(NamesOf(excludeField));
    // Blanks around the path are dropped, so a field of blanks alone is stored as an empty text.
    settings::SetOutputDir(FromQt(outputDirField->text().trimmed()));
    // Comes after the last setting is stored, so whoever acts on the dialog's acceptance finds the
    // new values in place.
    accept();
}

void OptionsDialog::chooseOutputDir() {
    const QString chosen = QFileDialog::getExistingDirectory(
        this, ToQt(GetMsg(Msg::OutputDirOption)), outputDirField->text());
    // The chooser returns an empty text when it is cancelled, and the field then keeps its
    // content. A chosen folder goes into the field alone; the setting waits for OK.
    if (!chosen.isEmpty()) {
        outputDirField->setText(chosen);
    }
}

// The settings stay as they were; the next showing loads them into the controls again.
void OptionsDialog::cancelOptions() {
    reject();
}

// Opens at the path now in the field and offers CSS files first, then all files. As with the
// output folder, a cancelled chooser changes nothing and a chosen file is stored only on OK.
void OptionsDialog::chooseStyleSheet() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, ToQt(GetMsg(Msg::StyleSheetOption)),
                                     styleSheetField->text(), QStringLiteral("CSS (*.css);;* (*)"));
    if (!chosen.isEmpty()) {
        styleSheetField->setText(chosen);
    }
}

// Reads the live control, so the answer is still there after the dialog has closed.
bool OptionsDialog::GivesOptionsToIndexedTrees() const {
    return applyToIndexedCheckBox->isChecked();
}

// Clears the tick so that one choice serves once. LoadControls leaves this box alone, so without
// this call the tick would still be set at the next showing.
void OptionsDialog::TreesGiven() {
    applyToIndexedCheckBox->setChecked(false);
}

} // namespace sarnaby::desktop
