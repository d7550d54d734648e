#include "app/controllock.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

// A held control is greyed; at the release it gets back the state it had of its own, whatever its
// parent says meanwhile.
class TestControlLock : public QObject
{
    Q_OBJECT

private slots:
    void releaseGivesEachItsOwnStateBack_data()
    {
        QTest::addColumn<bool>("ownEnabled");
        QTest::addColumn<bool>("parentEnabled");
        QTest::addColumn<int>("holds");
        QTest::newRow("enabled") << true << true << 1;
        QTest::newRow("disabled on its own, stays so") << false << true << 1;
        QTest::newRow("greyed only by its parent, enabled with it") << true << false << 1;
        QTest::newRow("disabled on its own under a greyed parent") << false << false << 1;
        QTest::newRow("held twice, the first state kept") << true << true << 2;
        QTest::newRow("held twice, disabled on its own") << false << true << 2;
    }

    void releaseGivesEachItsOwnStateBack()
    {
        QFETCH(bool, ownEnabled);
        QFETCH(bool, parentEnabled);
        QFETCH(int, holds);
        QWidget parent;
        auto *held = new QPushButton(&parent);
        auto *other = new QPushButton(&parent);
        held->setEnabled(ownEnabled);
        parent.setEnabled(parentEnabled);
        ControlLock lock({held});

        for (int i = 0; i < holds; ++i)
            lock.hold();
        QVERIFY(lock.isHeld());
        QVERIFY(!held->isEnabled());
        QCOMPARE(other->isEnabled(), parentEnabled); // only what it holds

        lock.release();
        QVERIFY(!lock.isHeld());
        QCOMPARE(held->isEnabled(), ownEnabled && parentEnabled);
        parent.setEnabled(true);
        QCOMPARE(held->isEnabled(), ownEnabled);
    }

    // A release that follows no hold leaves every control as it is: a stop when nothing runs.
    void aReleaseWithoutHoldChangesNothing()
    {
        QPushButton button;
        ControlLock lock({&button});
        lock.hold();
        lock.release();
        button.setEnabled(false); // as Disconnect greys it after the release
        lock.release();
        QVERIFY(!button.isEnabled());
    }

    void aControlGoneMeanwhileIsLeftAlone()
    {
        auto gone = std::make_unique<QPushButton>();
        QPushButton stays;
        ControlLock lock({gone.get(), &stays});
        lock.hold();
        gone.reset();
        lock.release();
        QVERIFY(stays.isEnabled());
    }
};

QTEST_MAIN(TestControlLock)
#include "test_controllock.moc"
