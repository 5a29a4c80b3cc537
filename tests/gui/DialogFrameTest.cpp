// The frame that every dialog of the program shares: its name and stored caption, a close box
// but no minimise or maximise box, modal and of the size of its contents, with OK as the default
// button beside Cancel at the right.
#include "desktop/widgets/DialogFrame.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace sarnaby::desktop;

TEST(DialogFrameTest, TheDialogIsNamedModalFixedAndHasOnlyACloseBox) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(
        QStringLiteral("Contents wider than both buttons side by side, so that the row has room"),
        &dialog));
    SetDialogFrame(dialog, *layout, "someDialog", QStringLiteral("Stored caption"));
    const OkCancelButtons buttons = AddOkCancelRow(dialog, *layout, "okButton", "cancelButton");

    EXPECT_EQ(dialog.objectName(), QStringLiteral("someDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Stored caption"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(layout->sizeConstraint(), QLayout::SetFixedSize);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(buttons.Ok->objectName(), QStringLiteral("okButton"));
    EXPECT_EQ(buttons.Cancel->objectName(), QStringLiteral("cancelButton"));
    EXPECT_TRUE(buttons.Ok->isDefault());
    EXPECT_FALSE(buttons.Cancel->isDefault());
    dialog.show();
    EXPECT_LT(buttons.Ok->x(), buttons.Cancel->x());
    EXPECT_GT(buttons.Ok->x(), dialog.width() / 2) << "the row keeps to the right";
}
