// The main window's controls and menu, built with the captions stored in the layout; the
// creation handler replaces them with the texts of the message table.
#include "desktop/widgets/ClickLabel.h"
#include "desktop/widgets/DirectoryControls.h"
#include "desktop/window/MainWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

template <typename Control> Control* Named(Control* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

ClickLabel* WrappingLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = Named(new ClickLabel(caption, parent), name);
    label->setWordWrap(true);
    return label;
}

QAction* NamedAction(QMenu* menu, const char* name, const QString& caption) {
    return Named(menu->addAction(caption), name);
}

} // namespace

void MainWindow::BuildControls() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Sarnaby"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* mask = new QGridLayout;
    layout->addLayout(mask);
    lblSearchCriteria = Named(new QLabel(QStringLiteral("Suche:"), central), "lblSearchCriteria");
    txtSearchSpec = Named(new QLineEdit(QStringLiteral("*.HTM"), central), "txtSearchSpec");
    txtSearchSpec->setReadOnly(true);
    txtSearchSpec->setEnabled(false);
    txtSearchSpec->setFixedWidth(90);
    lblSearchFound =
        Named(new QLabel(QStringLiteral("Gefundene Dateien"), central), "lblSearchFound");
    lblSearchCount = Named(new QLabel(QStringLiteral("0"), central), "lblSearchCount");
    lblSearchCount->setMinimumWidth(60);
    mask->addWidget(lblSearchCriteria, 0, 0);
    mask->addWidget(txtSearchSpec, 0, 1);
    mask->setColumnStretch(2, 1);
    mask->addWidget(lblSearchFound, 0, 3);
    mask->addWidget(lblSearchCount, 0, 4);

    BuildScopeControls();
    layout->addWidget(Frame1);

    auto* path = new QHBoxLayout;
    layout->addLayout(path);
    lblSearchTitle = Named(new QLabel(QStringLiteral("Suche:"), central), "lblSearchTitle");
    lblSearchPath = Named(new QLabel(QStringLiteral("Pfad"), central), "lblSearchPath");
    lblSearchPath->setWordWrap(true);
    // A deep path wraps instead of widening the window.
    lblSearchPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblSearchPath->setMinimumHeight(2 * lblSearchPath->fontMetrics().lineSpacing());
    lblSearchPath->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    path->addWidget(lblSearchTitle, 0, Qt::AlignTop);
    path->addWidget(lblSearchPath, 1);

    BuildButtons();
    BuildMenu();
}

void MainWindow::BuildScopeControls() {
    Frame1 = Named(new QGroupBox(QStringLiteral("Verzeichnis")), "Frame1");
    auto* grid = new QGridLayout(Frame1);
    grid->setColumnStretch(2, 1);

    optAllDrives = Named(new QRadioButton(QStringLiteral("Laufwerke"), Frame1), "optAllDrives");
    lblAllDrives = WrappingLabel(Frame1, "lblAllDrives", QStringLiteral("C,"));
    grid->addWidget(optAllDrives, 0, 0);
    grid->addWidget(lblAllDrives, 0, 1, 1, 2);

    optActDrive = Named(new QRadioButton(Frame1), "optActDrive");
    lblActDrive = WrappingLabel(Frame1, "lblActDrive", QStringLiteral("Aktuelles Laufwerk"));
    drvSelectList = Named(new DriveBox(Frame1), "drvSelectList");
    grid->addWidget(optActDrive, 1, 0);
    grid->addWidget(lblActDrive, 1, 1);
    grid->addWidget(drvSelectList, 1, 2);

    optActDir = Named(new QRadioButton(Frame1), "optActDir");
    lblActDir = WrappingLabel(Frame1, "lblActDir", QStringLiteral("Aktuelles Verzeichnis"));
    dirSelectList = Named(new DirectoryList(Frame1), "dirSelectList");
    dirSelectList->setMinimumSize(300, 160);
    drvSelectList->AttachDirectoryList(dirSelectList);
    grid->addWidget(optActDir, 2, 0);
    grid->addWidget(lblActDir, 2, 1, 1, 2);
    grid->addWidget(dirSelectList, 3, 1, 1, 2);

    optNetCacheDir = Named(new QRadioButton(QStringLiteral("Cache"), Frame1), "optNetCacheDir");
    cboBrowser = Named(new QComboBox(Frame1), "cboBrowser");
    txtCachePath = Named(new QLineEdit(Frame1), "txtCachePath");
    cmdSelectCache = Named(new QPushButton(QStringLiteral("Cache"), Frame1), "cmdSelectCache");
    grid->addWidget(optNetCacheDir, 4, 0);
    grid->addWidget(cboBrowser, 4, 1, 1, 2);
    auto* cache = new QHBoxLayout;
    cache->addWidget(txtCachePath, 1);
    cache->addWidget(cmdSelectCache);
    grid->addLayout(cache, 5, 1, 1, 2);
}

void MainWindow::BuildButtons() {
    QWidget* central = centralWidget();
    auto* buttons = new QHBoxLayout;
    static_cast<QVBoxLayout*>(central->layout())->addLayout(buttons);
    cmdSearch = Named(new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay),
                                      QStringLiteral("&Start"), central),
                      "cmdSearch");
    cmdStartBrowse = Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                           QStringLiteral("Start &Browser"), central),
                           "cmdStartBrowse");
    cmdSearchExit = Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                          QStringLiteral("&Ende"), central),
                          "cmdSearchExit");
    for (QPushButton* button : {cmdSearch, cmdStartBrowse, cmdSearchExit}) {
        // Enter presses the button that has the focus; elsewhere it presses "Start".
        button->setAutoDefault(true);
        buttons->addWidget(button);
    }
    cmdSearch->setDefault(true);
}

void MainWindow::BuildMenu() {
    mSetup = Named(menuBar()->addMenu(QStringLiteral("&Einstellungen")), "mSetup");
    mOptions = NamedAction(mSetup, "mOptions", QStringLiteral("&Optionen..."));
    mDrive = NamedAction(mSetup, "mDrive", QStringLiteral("&Laufwerke..."));
    mRemove = NamedAction(mSetup, "mRemove", QStringLiteral("&Indexseiten entfernen..."));
    mRuler1 = Named(mSetup->addSeparator(), "mRuler1");
    mExit = NamedAction(mSetup, "mExit", QStringLiteral("&Ende"));
    mHelp = Named(menuBar()->addMenu(QStringLiteral("&Hilfe")), "mHelp");
    mContent = NamedAction(mHelp, "mContent", QStringLiteral("&Inhalt"));
    mRuler2 = Named(mHelp->addSeparator(), "mRuler2");
    mAbout = NamedAction(mHelp, "mAbout", QStringLiteral("Über Sarnaby"));
}
