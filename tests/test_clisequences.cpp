#include "app/mainwindow.h"
#include "cli/clirun.h"
#include "config/configfile.h"
#include "genpro/ptymodem.h"
#include "modem/modemtypes.h"
#include "support/sequencetest.h"

#include <QTemporaryDir>

#include <cstdio>

// pendrak-cli against the window: both walk the same schedules, and a modem must not be able to
// tell them apart. (pendrak-cli is built for Linux only, hence a suite of its own.)
class TestCliSequences : public SequenceTest
{
    Q_OBJECT

private slots:
    void init()
    {
        plugIn();
        openWindow();
    }

    void cleanup()
    {
        closeWindow();
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // pendrak-cli sends the lines of both sequences as the window does, byte for byte and in the
    // same order, for each type, with and without "invert alert", and a set with empty numbers.
    void theCommandLineSendsWhatTheWindowSends_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<bool>("sendAll");
        for (const Modem::ModemType type : Modem::AllModemTypes) {
            for (const bool invert : {false, true}) {
                for (const bool sendAll : {false, true}) {
                    const QString name
                        = u"%1 %2%3"_qs.arg(type == Modem::GenPro25e ? u"25e"_qs : u"24e"_qs, sendAll ? u"Send All"_qs : u"Autoset"_qs,
                                            invert ? u" inverted"_qs : QString());
                    QTest::newRow(qPrintable(name)) << type << invert << sendAll;
                }
            }
        }
    }

    void theCommandLineSendsWhatTheWindowSends()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(bool, invert);
        QFETCH(bool, sendAll);
        ConfigurationSet set = ConfigurationSet::initial();
        set.phoneNumber(2) = u"+49 171 555"_qs; // 1, 3, 4 and 5 stay empty
        set.smsTexts = {u"Pumpe läuft"_qs, QString(), u"Tür offen"_qs};
        set.identity = u"Station 7"_qs;
        QTemporaryDir dir;
        const QString site = dir.filePath(u"site.gsm"_qs);
        QVERIFY(ConfigFile::save(site, set, nullptr));

        PtyModem cliModem(Modem::modemTypeName(type).section(u' ', -1));
        QStringList arguments{sendAll ? u"send-all"_qs : u"autoset"_qs,
                              u"--port"_qs,
                              cliModem.slavePath(),
                              u"--type"_qs,
                              type ? u"25e"_qs : u"24e"_qs,
                              u"--reset-wait"_qs,
                              u"0"_qs};
        if (invert)
            arguments << u"--invert"_qs;
        if (sendAll)
            arguments << site;
        std::FILE *out = std::tmpfile();
        const int status = runCommandLine(arguments, out, out);
        QByteArray said(4096, '\0');
        std::rewind(out);
        said.truncate(qsizetype(std::fread(said.data(), 1, std::size_t(said.size()), out)));
        std::fclose(out);
        QVERIFY2(status == 0, said.constData());
        QVERIFY(!cliModem.received().isEmpty());

        if (sendAll)
            window->loadFile(site);
        connectAs(type, invert);
        QTest::mouseClick(child(sendAll ? "sendAllButton" : "autosetButton"), Qt::LeftButton);
        if (sendAll)
            drive("sendAllTimer", &SequenceRunner::onSendAllTick);
        else
            drive("autosetTimer", &SequenceRunner::onAutosetTick);
        QTRY_COMPARE(modem->received(), cliModem.received());
    }
};

QTEST_MAIN(TestCliSequences)
#include "test_clisequences.moc"
