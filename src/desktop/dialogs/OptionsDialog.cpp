#include "desktop/dialogs/OptionsDialog.h"

#include "base/Messages.h"
#include "desktop/widgets/DialogFrame.h"
#include "desktop/widgets/QtText.h"
#include "settings/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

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
    group->setLayout(new QVBoxLayout);
    layout->addWidget(group);
    return group;
}

int32_t Flag(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

} // namespace

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    BuildControls();
    FormCreate();
}

void OptionsDialog::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    SetDialogFrame(*this, *layout, "optionsDialog", QStringLiteral("Optionen"));

    auto* groups = new QHBoxLayout;
    layout->addLayout(groups);
    GroupBox1 = AddGroup(this, groups, "GroupBox1", QStringLiteral("Sortieren nach"));
    optTitle = AddControl<QRadioButton>(GroupBox1, GroupBox1->layout(), "optTitle", "Titel");
    optFile = AddControl<QRadioButton>(GroupBox1, GroupBox1->layout(), "optFile", "Dateiname");
    optSize = AddControl<QRadioButton>(GroupBox1, GroupBox1->layout(), "optSize", "Größe");
    optDate = AddControl<QRadioButton>(GroupBox1, GroupBox1->layout(), "optDate", "Datum");
    auto* sortGroup = new QButtonGroup(this);
    for (QRadioButton* button : SortButtons()) {
        sortGroup->addButton(button);
    }

    GroupBox2 = AddGroup(this, groups, "GroupBox2", QStringLiteral("Felder"));
    chkFile = AddControl<QCheckBox>(GroupBox2, GroupBox2->layout(), "chkFile", "Dateiname");
    chkSize = AddControl<QCheckBox>(GroupBox2, GroupBox2->layout(), "chkSize", "Größe");
    chkDate = AddControl<QCheckBox>(GroupBox2, GroupBox2->layout(), "chkDate", "Datum");
    static_cast<QVBoxLayout*>(GroupBox2->layout())->addStretch();
    chkPageCache = AddControl<QCheckBox>(this, layout, "chkPageCache",
                                         "Seiten nur lesen, wenn sie sich geändert haben");
    chkRelative = AddControl<QCheckBox>(this, layout, "chkRelative", "Relative links");
    chkRelative->setToolTip(
        QStringLiteral("Links relative to each index page, with the pictures inside the page:\n"
                       "the indexed tree can be moved, zipped or served by a web server."));

    const OkCancelButtons buttons = AddOkCancelRow(*this, *layout, "cmdOK", "cmdCancel");
    cmdOK = buttons.Ok;
    cmdCancel = buttons.Cancel;
    connect(cmdOK, &QPushButton::clicked, this, &OptionsDialog::takeOptions);
    connect(cmdCancel, &QPushButton::clicked, this, &OptionsDialog::cancelOptions);
}

void OptionsDialog::FormCreate() {
    setWindowTitle(ToQt(GetMsg(Msg::OptionsCaption)));
    GroupBox1->setTitle(ToQt(GetMsg(Msg::SortFor)));
    optTitle->setText(ToQt(GetMsg(Msg::SortTitle)));
    optFile->setText(ToQt(GetMsg(Msg::SortFileName)));
    optSize->setText(ToQt(GetMsg(Msg::SortSize)));
    optDate->setText(ToQt(GetMsg(Msg::SortDate)));
    GroupBox2->setTitle(ToQt(GetMsg(Msg::Fields)));
    chkFile->setText(ToQt(GetMsg(Msg::SortFileName)));
    chkSize->setText(ToQt(GetMsg(Msg::SortSize)));
    chkDate->setText(ToQt(GetMsg(Msg::SortDate)));
    chkPageCache->setText(QStringLiteral("Read only pages that &changed (page cache)"));
    chkRelative->setText(ToQt(GetMsg(Msg::RelativeLinks)));
    cmdOK->setText(ToQt(GetMsg(Msg::OptionsOk)));
    cmdCancel->setText(ToQt(GetMsg(Msg::OptionsCancel)));
    LoadControls();
}

void OptionsDialog::FormShow() {
    LoadControls();
}

void OptionsDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// A sort order outside 1 to 4 leaves the buttons as they are.
void OptionsDialog::LoadControls() {
    const IndexSettings& settings = CurrentSettings();
    chkFile->setChecked(settings.FieldFileName == 1);
    chkSize->setChecked(settings.FieldSize == 1);
    chkDate->setChecked(settings.FieldDate == 1);
    chkPageCache->setChecked(settings.PageCache != 0);
    chkRelative->setChecked(settings.Links == RelativeLinks);
    if (settings.SortOrder >= 1 && settings.SortOrder <= 4) {
        SortButtons()[static_cast<std::size_t>(settings.SortOrder - 1)]->setChecked(true);
    }
}

std::array<QRadioButton*, 4> OptionsDialog::SortButtons() const {
    return {optTitle, optFile, optSize, optDate};
}

void OptionsDialog::takeOptions() {
    int32_t sortOrder = CurrentSettings().SortOrder;
    const std::array<QRadioButton*, 4> sortButtons = SortButtons();
    for (std::size_t i = 0; i < sortButtons.size(); ++i) {
        if (sortButtons[i]->isChecked()) {
            sortOrder = static_cast<int32_t>(i + 1);
        }
    }
    SetIndexOptions(sortOrder, Flag(chkFile), Flag(chkSize), Flag(chkDate));
    SetPageCacheChoice(Flag(chkPageCache));
    SetLinks(chkRelative->isChecked() ? RelativeLinks : AbsoluteLinks);
    accept();
}

// The settings stay as they were; the next showing loads them into the controls again.
void OptionsDialog::cancelOptions() {
    reject();
}
