// The label that answers a click: a left click released on it, while it is enabled, and nothing
// else.
#include "desktop/widgets/ClickLabel.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sarnaby::desktop;

TEST(ClickLabelTest, OnlyALeftClickReleasedOnTheEnabledLabelCounts) {
    ClickLabel label(QStringLiteral("&Drives"));
    label.resize(80, 20);
    label.show();
    const QSignalSpy clicks(&label, &ClickLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 1) << "a right click";
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(clicks.count(), 1) << "released beside the label";
    label.setEnabled(false);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1) << "a disabled label";
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}
