/*
 * Checks the status strip from outside: which regions it repaints when values change, whether the
 * angle leaves any pixels when hidden, and which codes its buttons send. An event filter records
 * paint events, a grabbed image shows what was drawn, and a signal spy collects the codes.
 */
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include "controls/ControlId.h"
#include "controls/picture/PositionStatus.h"

namespace {

// Collects the regions the strip paints.
struct PaintLog : QObject {
    QRegion painted;
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++count;
        }
        // The event is passed on, so the strip still paints itself while being watched.
        return false;
    }
};

}  // namespace

TEST(PositionStatus, RedrawsOnlyTheFieldsThatChanged) {
    QWidget owner;
    owner.resize(500, 100);
    auto* strip = new CPositionStatus(&owner);
    strip->setGeometry(0, 80, 500, CPositionStatus::kHeight);
    owner.show();
    // Lets the first full paint happen before the log is attached, so that it is not counted.
    QCoreApplication::processEvents();
    PaintLog log;
    strip->installEventFilter(&log);

    strip->SetValues(0, 0, 0, 0, 0);  // the values it already has
    EXPECT_EQ(log.count, 0);
    // The log is read with no event processing in between, so SetValues has to paint before it
    // returns.
    strip->SetValues(0, 0, 0, 0, 45);
    EXPECT_EQ(log.painted, QRegion(220, 4, 100, 16));
    log.painted = QRegion();
    // The size shown is derived from the edges: 30 - 10 = 20 by 20 - 0 = 20. Both the position
    // field at 20 and the size field at 120 change, and their regions join into one 200 wide.
    strip->SetValues(10, 0, 30, 20, 45);  // moved and sized
    EXPECT_EQ(log.painted, QRegion(20, 4, 200, 16));
    log.painted = QRegion();
    // Both edges shift by 10, so the size stays 20 x 20 and its field is left alone.
    strip->SetValues(20, 0, 40, 20, 45);  // moved only
    EXPECT_EQ(log.painted, QRegion(20, 4, 100, 16));
}

TEST(PositionStatus, AngleHiddenDrawsNoAngle) {
    QWidget owner;
    owner.resize(500, 20);
    auto* strip = new CPositionStatus(&owner);
    strip->resize(500, 20);
    strip->SetValues(0, 0, 0, 0, 90);
    auto inkInAngleField = [&] {
        const QImage shot = strip->grab().toImage();
        int ink = 0;
        // Any pixel that differs from the background, sampled just right of the field, counts as
        // ink.
        for (int y = 4; y < 20; ++y)
            for (int x = 200; x < 320; ++x) ink += shot.pixel(x, y) != shot.pixel(330, 10);
        return ink;
    };
    EXPECT_GT(inkInAngleField(), 0);
    strip->SetShowAngle(false);
    EXPECT_EQ(inkInAngleField(), 0);
}

TEST(PositionStatus, SecondButtonDoubleClickIsCodeTwo) {
    QWidget owner;
    owner.resize(500, 20);
    auto* strip = new CPositionStatus(&owner);
    strip->resize(500, 20);
    owner.show();
    QSignalSpy spy(strip, &CPositionStatus::notify);
    QWidget* second = GetDlgItem(strip, CPositionStatus::kSecondButtonId);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->x(), 500 - 80);
    QTest::mouseClick(second, Qt::LeftButton);
    QTest::mouseDClick(second, Qt::LeftButton);
    // The double click must add one notification, not two.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 2);
    EXPECT_EQ(GetDlgItem(strip, CPositionStatus::kFirstButtonId)->accessibleName(), "Unicode Character Map");
    EXPECT_EQ(second->accessibleName(), "Snap Grid");
}
