// The main window's controls and menu, built with the captions stored in the layout;
// SetMainCaptions replaces them with the texts of the message table.
#include "desktop/widgets/ClickLabel.h"
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/window/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace sarnaby::desktop {

namespace {

// Returns the pointer with its own type, so a control is created, named and stored in one
// expression.
template <typename Control> Control* Named(Control* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

// Wrapping lets a long caption grow downwards instead of widening its grid column.
ClickLabel* WrappingLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = Named(new ClickLabel(caption, parent), name);
    label->setWordWrap(true);
    return label;
}

// The menu owns the action it creates, so the returned pointer must not be deleted.
QAction* NamedAction(QMenu* menu, const char* name, const QString& caption) {
    return Named(menu->addAction(caption), name);
}

} // namespace

// Must run before anything else in the constructor uses a control, since most of the control
// pointers have no value until they are assigned here. The vertical layout takes its rows in the
// order of the calls: mask, scopes, path, check box, buttons.
void MainWindow::BuildControls() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Sarnaby"));
    // CustomizeWindowHint turns off the default title bar hints, so just the ones listed here
    // apply; there is no maximize button among them.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* mask = new QGridLayout;
    layout->addLayout(mask);
    maskLabel = Named(new QLabel(QStringLiteral("Suche:"), central), "maskLabel");
    maskField = Named(new QLineEdit(QStringLiteral("*.HTM"), central), "maskField");
    // The mask is shown, not typed: read-only blocks editing, and disabling also greys the field
    // and keeps the focus out of it.
    maskField->setReadOnly(true);
    maskField->setEnabled(false);
    maskField->setFixedWidth(90);
    foundLabel = Named(new QLabel(QStringLiteral("Gefundene Dateien"), central), "foundLabel");
    foundCountLabel = Named(new QLabel(QStringLiteral("0"), central), "foundCountLabel");
    foundCountLabel->setMinimumWidth(60);
    mask->addWidget(maskLabel, 0, 0);
    mask->addWidget(maskField, 0, 1);
    // The empty column 2 takes the spare width and so pushes the found count to the right edge.
    mask->setColumnStretch(2, 1);
    mask->addWidget(foundLabel, 0, 3);
    mask->addWidget(foundCountLabel, 0, 4);

    // Creates scopeGroup, so it has to come before the group is added to the layout.
    BuildScopeControls();
    layout->addWidget(scopeGroup);

    auto* path = new QHBoxLayout;
    layout->addLayout(path);
    searchHeadingLabel = Named(new QLabel(QStringLiteral("Suche:"), central), "searchHeadingLabel");
    searchPathLabel = Named(new QLabel(QStringLiteral("Pfad"), central), "searchPathLabel");
    searchPathLabel->setWordWrap(true);
    // A deep path wraps instead of widening the window.
    searchPathLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Room for two lines is kept from the start, so the controls below don't jump when a path
    // wraps once: with a line spacing of 15 pixels the label is at least 30 high. A third line
    // still makes it grow.
    searchPathLabel->setMinimumHeight(2 * searchPathLabel->fontMetrics().lineSpacing());
    searchPathLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    path->addWidget(searchHeadingLabel, 0, Qt::AlignTop);
    path->addWidget(searchPathLabel, 1);

    keepCurrentCheckBox =
        Named(new QCheckBox(QStringLiteral("Indexseiten aktuell halten"), central),
              "keepCurrentCheckBox");
    layout->addWidget(keepCurrentCheckBox);
    // The first call of statusBar() creates the bar, so it takes its place in the window from the
    // start.
    statusBar()->setObjectName(QStringLiteral("statusBar"));

    // Needs the central widget and its vertical layout, which it fetches again through
    // centralWidget().
    BuildButtons();
    BuildMenu();
}

void MainWindow::BuildScopeControls() {
    // The group starts without a parent; adding it to the central layout in BuildControls gives it
    // one, and with it an owner.
    scopeGroup = Named(new QGroupBox(QStringLiteral("Verzeichnis")), "scopeGroup");
    auto* grid = new QGridLayout(scopeGroup);
    grid->setColumnStretch(2, 1);

    // The four scope buttons share scopeGroup as their parent, which is what makes Qt uncheck one
    // when another is checked. A button created with a different parent would drop out of that
    // exclusion.
    allDrivesButton =
        Named(new QRadioButton(QStringLiteral("Laufwerke"), scopeGroup), "allDrivesButton");
    selectedDrivesLabel = WrappingLabel(scopeGroup, "selectedDrivesLabel", QStringLiteral("C,"));
    grid->addWidget(allDrivesButton, 0, 0);
    grid->addWidget(selectedDrivesLabel, 0, 1, 1, 2);

    // The button has no caption of its own, because a radio button's text can't wrap. The label
    // beside it carries the text, and ConnectHandlers connects its click to checkDriveScope.
    currentDriveButton = Named(new QRadioButton(scopeGroup), "currentDriveButton");
    currentDriveLabel =
        WrappingLabel(scopeGroup, "currentDriveLabel", QStringLiteral("Aktuelles Laufwerk"));
    driveBox = Named(new DriveBox(scopeGroup), "driveBox");
    grid->addWidget(currentDriveButton, 1, 0);
    grid->addWidget(currentDriveLabel, 1, 1);
    grid->addWidget(driveBox, 1, 2);

    currentDirectoryButton = Named(new QRadioButton(scopeGroup), "currentDirectoryButton");
    currentDirectoryLabel =
        WrappingLabel(scopeGroup, "currentDirectoryLabel", QStringLiteral("Aktuelles Verzeichnis"));
    directoryList = Named(new DirectoryList(scopeGroup), "directoryList");
    directoryList->setMinimumSize(300, 160);
    // Both controls must exist by now, and the link must be made before the constructor opens the
    // working directory in the list.
    driveBox->AttachDirectoryList(directoryList);
    grid->addWidget(currentDirectoryButton, 2, 0);
    grid->addWidget(currentDirectoryLabel, 2, 1, 1, 2);
    // Row 3, from column 1 and two columns wide: the list lines up under its label and leaves the
    // space below the radio button empty.
    grid->addWidget(directoryList, 3, 1, 1, 2);

    cacheButton = Named(new QRadioButton(QStringLiteral("Cache"), scopeGroup), "cacheButton");
    // Stays empty here; FillBrowserBox adds the items with signals blocked, in an order that has
    // to match the stored browser choice.
    browserBox = Named(new QComboBox(scopeGroup), "browserBox");
    cacheField = Named(new QLineEdit(scopeGroup), "cacheField");
    cacheFolderButton =
        Named(new QPushButton(QStringLiteral("Cache"), scopeGroup), "cacheFolderButton");
    grid->addWidget(cacheButton, 4, 0);
    grid->addWidget(browserBox, 4, 1, 1, 2);
    // The field and the button share a row of their own, so when ApplyCacheFieldRule hides the
    // button, the field stretches over its space.
    auto* cache = new QHBoxLayout;
    cache->addWidget(cacheField, 1);
    cache->addWidget(cacheFolderButton);
    grid->addLayout(cache, 5, 1, 1, 2);
}

void MainWindow::BuildButtons() {
    QWidget* central = centralWidget();
    auto* buttons = new QHBoxLayout;
    // The cast is unchecked and relies on BuildControls having given the central widget a
    // QVBoxLayout; change both together.
    static_cast<QVBoxLayout*>(central->layout())->addLayout(buttons);
    startButton = Named(new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay),
                                        QStringLiteral("&Start"), central),
                        "startButton");
    startBrowserButton = Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                               QStringLiteral("Start &Browser"), central),
                               "startBrowserButton");
    stopOrEndButton = Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                            QStringLiteral("&Ende"), central),
                            "stopOrEndButton");
    // The list sets the order from left to right.
    for (QPushButton* button : {startButton, startBrowserButton, stopOrEndButton}) {
        // Enter presses the button that has the focus; elsewhere it presses "Start".
        button->setAutoDefault(true);
        buttons->addWidget(button);
    }
    // Qt lets a default button react to Enter from elsewhere just in dialogs. In this window the
    // setting gives the button its default look, while keyPressEvent does the pressing.
    startButton->setDefault(true);
}

void MainWindow::BuildMenu() {
    settingsMenu = Named(menuBar()->addMenu(QStringLiteral("&Einstellungen")), "settingsMenu");
    optionsAction = NamedAction(settingsMenu, "optionsAction", QStringLiteral("&Optionen..."));
    drivesAction = NamedAction(settingsMenu, "drivesAction", QStringLiteral("&Laufwerke..."));
    removeIndexPagesAction = NamedAction(settingsMenu, "removeIndexPagesAction",
                                         QStringLiteral("&Indexseiten entfernen..."));
    // A separator is an action too, so it can be named and kept like the entries.
    settingsSeparator = Named(settingsMenu->addSeparator(), "settingsSeparator");
    endAction = NamedAction(settingsMenu, "endAction", QStringLiteral("&Ende"));
    helpMenu = Named(menuBar()->addMenu(QStringLiteral("&Hilfe")), "helpMenu");
    helpContentsAction = NamedAction(helpMenu, "helpContentsAction", QStringLiteral("&Inhalt"));
    helpSeparator = Named(helpMenu->addSeparator(), "helpSeparator");
    // The caption holds a letter outside ASCII, so the file must stay in the encoding the compiler
    // reads it in.
    aboutAction = NamedAction(helpMenu, "aboutAction", QStringLiteral("Über Sarnaby"));
}

} // namespace sarnaby::desktop
