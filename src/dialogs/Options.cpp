/*
 * Lets the user choose the sort order and the fields, and holds every edit in the controls until
 * OK is pressed. The constructor builds the controls, then FormCreate replaces their captions with
 * message texts and loads the settings. Each showing loads the settings again, so edits dropped by
 * Cancel do not reappear. OK copies the controls back into FieldFileName, FieldSize, FieldDate and
 * SortOrder, where SortButtons gives the order that ties a button to its number.
 */
#include "dialogs/Options.h"

#include "app/QtText.h"
#include "common/UMessage.h"
#include "dialogs/DialogFrame.h"
#include "settings/UIni.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The layout passed in must belong to the parent or lie within its layout. The parent owns the
// control.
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

QGroupBox* AddGroup(QWidget* parent, QLayout* layout, const char* name, const QString& caption) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QLatin1String(name));
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    // The layout has to be set here, because the callers pass group->layout() on to AddControl,
    // which uses it without a null check.
    group->setLayout(new QVBoxLayout);
    layout->addWidget(group);
    return group;
}

// The settings hold a flag as 1 or 0, and LoadControls compares with 1.
int32_t Flag(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

} // namespace

TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent) {
    // FormCreate writes to the controls through their pointers, so they must be built first.
    BuildControls();
    FormCreate();
}

void TfrmOptions::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    SetDialogFrame(*this, *layout, "frmOptions", QStringLiteral("Optionen"));

    auto* groups = new QHBoxLayout;
    layout->addLayout(groups);
    GroupBox1 = AddGroup(this, groups, "GroupBox1", QStringLiteral("Sortieren nach"));
    optTitle = AddControl<QRadioButton>(GroupBox1, GroupBox1->layout(), "optTitle", "Titel");
    optFile = AddControl<QRadioButton>(GroupBox1, GroupBox1->layout(), "optFile", "Dateiname");
    optSize = AddControl<QRadioButton>(GroupBox1, GroupBox1->layout(), "optSize", "Größe");
    optDate = AddControl<QRadioButton>(GroupBox1, GroupBox1->layout(), "optDate", "Datum");
    // A button group is exclusive by default: checking one button unchecks the others, which is
    // why LoadControls checks one and clears none.
    auto* sortGroup = new QButtonGroup(this);
    for (QRadioButton* button : SortButtons()) {
        sortGroup->addButton(button);
    }

    GroupBox2 = AddGroup(this, groups, "GroupBox2", QStringLiteral("Felder"));
    chkFile = AddControl<QCheckBox>(GroupBox2, GroupBox2->layout(), "chkFile", "Dateiname");
    chkSize = AddControl<QCheckBox>(GroupBox2, GroupBox2->layout(), "chkSize", "Größe");
    chkDate = AddControl<QCheckBox>(GroupBox2, GroupBox2->layout(), "chkDate", "Datum");
    // The stretch keeps the three check boxes together at the top beside the taller group of four.
    // The cast holds because AddGroup installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(GroupBox2->layout())->addStretch();

    const OkCancelButtons buttons = AddOkCancelRow(*this, *layout, "cmdOK", "cmdCancel");
    cmdOK = buttons.Ok;
    cmdCancel = buttons.Cancel;
    connect(cmdOK, &QPushButton::clicked, this, &TfrmOptions::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmOptions::cmdCancelClick);
}

void TfrmOptions::FormCreate() {
    setWindowTitle(ToQt(GetMsg(120)));
    GroupBox1->setTitle(ToQt(GetMsg(121)));
    optTitle->setText(ToQt(GetMsg(122)));
    optFile->setText(ToQt(GetMsg(123)));
    optSize->setText(ToQt(GetMsg(124)));
    optDate->setText(ToQt(GetMsg(125)));
    GroupBox2->setTitle(ToQt(GetMsg(126)));
    // Messages 123 to 125 serve both the sort buttons and the check boxes, so a changed text shows
    // in both groups.
    chkFile->setText(ToQt(GetMsg(123)));
    chkSize->setText(ToQt(GetMsg(124)));
    chkDate->setText(ToQt(GetMsg(125)));
    cmdOK->setText(ToQt(GetMsg(127)));
    cmdCancel->setText(ToQt(GetMsg(128)));
    LoadControls();
}

void TfrmOptions::FormShow() {
    LoadControls();
}

void TfrmOptions::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// A sort order outside 1 to 4 leaves the buttons as they are.
void TfrmOptions::LoadControls() {
    // Any value other than 1 leaves the box unchecked.
    chkFile->setChecked(FieldFileName == 1);
    chkSize->setChecked(FieldSize == 1);
    chkDate->setChecked(FieldDate == 1);
    if (SortOrder >= 1 && SortOrder <= 4) {
        // SortOrder counts from 1 and the array from 0: a value of 3 gives index 2, optSize.
        SortButtons()[static_cast<std::size_t>(SortOrder - 1)]->setChecked(true);
    }
}

// The position in this array plus 1 is the value of SortOrder. Reordering it would give settings
// already stored another meaning.
std::array<QRadioButton*, 4> TfrmOptions::SortButtons() const {
    return {optTitle, optFile, optSize, optDate};
}

void TfrmOptions::cmdOKClick() {
    FieldFileName = Flag(chkFile);
    FieldSize = Flag(chkSize);
    FieldDate = Flag(chkDate);
    const std::array<QRadioButton*, 4> sortButtons = SortButtons();
    // The reverse of LoadControls: optDate at index 3 gives 4. With no button checked, SortOrder
    // keeps its value.
    for (std::size_t i = 0; i < sortButtons.size(); ++i) {
        if (sortButtons[i]->isChecked()) {
            SortOrder = static_cast<int32_t>(i + 1);
        }
    }
    // Closes the dialog after the settings are assigned, so code that resumes after exec() finds
    // the new values.
    accept();
}

// The settings stay as they were; the next showing loads them into the controls again.
void TfrmOptions::cmdCancelClick() {
    reject();
}
