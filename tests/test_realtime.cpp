// A whole Autoset under the real timers against the simulated modem. It takes its 15 seconds, so
// it is labelled slow and left out of the default run: `make slow-test` runs it.
#include "app/mainwindow.h"
#include "genpro/ptymodem.h"
#include "support/windowsupport.h"

#include <QComboBox>
#include <QElapsedTimer>

class TestRealTime : public QObject
{
    Q_OBJECT

private slots:
    void autosetTakesFifteenSeconds()
    {
        PtyModem modem(u"GenPro25e"_qs);
        QVERIFY(modem.isOpen());
        qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(modem.slavePath()));
        MainWindow window;
        window.show();
        auto *connectButton = window.findChild<QWidget *>(u"connectButton"_qs);
        QTest::mouseClick(connectButton, Qt::LeftButton);
        QCOMPARE(window.windowTitle(), u"ZADEze connected"_qs);

        auto *autoset = window.findChild<QTimer *>(u"autosetTimer"_qs);
        QElapsedTimer clock;
        QTest::mouseClick(window.findChild<QWidget *>(u"autosetButton"_qs), Qt::LeftButton);
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(!autoset->isActive(), 20000);
        const qint64 ms = clock.elapsed();
        qInfo("Autoset took %lld ms", ms);
        QVERIFY2(ms >= 14000 && ms <= 16000, "Autoset should end after 15 s +- 1 s");

        QTRY_COMPARE(modem.simulator().commands().size(), 8);
        const GenProSimulator::State &state = modem.simulator().state();
        QCOMPARE(state.resets, 2);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(state.channelConfig[k], u"1,00005,\"O\",\"S\",1,0"_qs);
            QCOMPARE(state.phoneLists[k], u"1-5"_qs);
        }
        QVERIFY(!state.smsControlMode); // the GenPro25e row is empty
    }
};

QTEST_MAIN(TestRealTime)
#include "test_realtime.moc"
