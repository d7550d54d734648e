#include "app/glyphbutton.h"
#include "app/mainwindow.h"
#include "app/stepverdicts.h"
#include "support/replaymodem.h"
#include "support/windowtest.h"

#include "app/answerview.h"

using Behaviour = ReplayModem::Behaviour;
using Form = ReplayModem::Form;
using Rule = ReplayModem::Rule;

namespace {

// The window sends on its own clock and never waits for an answer; a line without one for this
// long is not answered.
constexpr int kTimeoutMs = 1000;

const QString kInput2 = u"AT+EGINP=2,1,00005,\"O\",\"S\""_qs;
const QString kInput3 = u"AT+EGINP=3,1,00005,\"O\",\"S\""_qs;

} // namespace

// Autoset's marks and summary in the window against a modem that behaves as real ones do (not our
// simulator): numeric codes, no echo, calls and messages arriving between the window's lines,
// silence and late answers. The window's lines go out on its own clock, whatever the modem does.
class TestStepVerdicts : public WindowTest
{
    Q_OBJECT

    std::unique_ptr<ReplayModem> replay;

    AnswerView *display() const { return child<AnswerView>("answerDisplay"); }

private slots:
    void cleanup()
    {
        closeWindow();
        replay.reset();
    }

    void autosetAgainstRealModems_data()
    {
        QTest::addColumn<Behaviour>("modem");
        QTest::addColumn<QList<Rule>>("rules");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<GlyphButton::Look>("look"); // Autoset's button, once the summary came

        const Rule input3Refused(u"AT+EGINP=3*"_qs, "ERROR");
        const QString refusedInput3 = kInput3 + u" \u2014 ERROR"_qs;
        QTest::newRow("all taken") << behaviour(true) << QList<Rule>{} << u"6 accepted, 0 refused, 0 not answered"_qs
                                   << QString() << GlyphButton::Look::Accepted;
        {
            Behaviour b = behaviour(true, Form::Numeric);
            b.nulAfterNumeric = true;
            QTest::newRow("numeric codes, a NUL after each") << b << QList<Rule>{input3Refused}
                                                             << u"5 accepted, 1 refused, 0 not answered"_qs
                                                             << refusedInput3 << GlyphButton::Look::Refused;
        }
        QTest::newRow("no echo, +CME ERROR") << behaviour(false)
                                             << QList<Rule>{Rule(u"AT+EGINP=2*"_qs, "+CME ERROR: 3")}
                                             << u"5 accepted, 1 refused, 0 not answered"_qs
                                             << kInput2 + u" \u2014 +CME ERROR: 3"_qs << GlyphButton::Look::Refused;
        // A call rings and hangs up while the second line waits for its answer.
        const QByteArray ringAndHangUp = "\r\nRING\r\n\r\nRING\r\n\r\nNO CARRIER\r\n";
        for (const bool echo : {true, false}) {
            QTest::addRow("RING, RING, NO CARRIER between lines, %s", echo ? "echo" : "no echo")
                << behaviour(echo, Form::Verbose, 100)
                << QList<Rule>{input3Refused, Rule(u"AT+CFUN=1"_qs).withAfter(ringAndHangUp, 850)}
                << u"5 accepted, 1 refused, 0 not answered"_qs << refusedInput3 << GlyphButton::Look::Refused;
        }
        // A message whose text is "OK" arrives while input 3 waits; input 3 is refused.
        const QByteArray smsOk = "\r\n+CMT: \"+491701234567\",,\"24/01/01,12:00:00+04\"\r\nOK\r\n";
        for (const bool echo : {true, false}) {
            QTest::addRow("an SMS whose text is OK, %s", echo ? "echo" : "no echo")
                << behaviour(echo, Form::Verbose, 100)
                << QList<Rule>{Rule(u"AT+EGINP=3*"_qs, "ERROR", 300), Rule(u"AT+EGINP=2*"_qs).withAfter(smsOk, 250)}
                << u"5 accepted, 1 refused, 0 not answered"_qs << refusedInput3 << GlyphButton::Look::Refused;
        }
        QTest::newRow("unsolicited codes before, inside and after")
            << behaviour(true) << QList<Rule>{input3Refused, Rule(u"AT+EGINP=2*"_qs)
                                                                 .withBefore("\r\n+CREG: 1\r\n")
                                                                 .withInside("\r\n+CMTI: \"SM\",3\r\n")
                                                                 .withAfter("\r\n+CIEV: 2,3\r\n\r\nRING\r\n", 100)}
            << u"5 accepted, 1 refused, 0 not answered"_qs << refusedInput3 << GlyphButton::Look::Refused;
        QTest::newRow("a line never answered")
            << behaviour(true) << QList<Rule>{Rule(u"AT+EGINP=2*"_qs, "")}
            << u"5 accepted, 0 refused, 1 not answered"_qs << kInput2 + u" \u2014 no answer"_qs
            << GlyphButton::Look::NotAnswered;
        // Given up 1 s after it went out, 0.2 s after the run; the summary comes then, the code 1 s later.
        QTest::newRow("the last line refused after its time")
            << behaviour(true) << QList<Rule>{Rule(u"AT+EGINP=3*"_qs, "ERROR", 2 * kTimeoutMs)}
            << u"5 accepted, 0 refused, 1 not answered"_qs << kInput3 + u" \u2014 no answer"_qs
            << GlyphButton::Look::NotAnswered;
    }

    void autosetAgainstRealModems()
    {
        QFETCH(Behaviour, modem);
        QFETCH(QList<Rule>, rules);
        QFETCH(QString, counts);
        QFETCH(QString, problem);
        QFETCH(GlyphButton::Look, look);
        replay = std::make_unique<ReplayModem>(modem, rules);
        QVERIFY(!replay->slavePath().isEmpty());
        qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(replay->slavePath()));
        openWindow();
        connectAs(Modem::GenPro24e);
        window->stepVerdicts()->setTimeoutMs(kTimeoutMs);
        // The run's clock five times as fast: the last lines go out 0.2 s apart, as the window's
        // own clock has them 1 s apart, and the run takes 3.2 s instead of 16.
        timer("pollTimer")->setInterval(20);
        auto *autoset = child<GlyphButton>("autosetButton");
        QTest::mouseClick(autoset, Qt::LeftButton);

        const QString summary = u"6 commands: "_qs + counts;
        QTRY_VERIFY_WITH_TIMEOUT(display()->toPlainText().contains(summary), 10000);
        QCOMPARE(replay->exchanges().size(), 6);
        QCOMPARE(autoset->look(), look);
        QCOMPARE(autoset->toolTip(), problem);
        const QString after = display()->toPlainText().section(summary, 1);
        QCOMPARE(after, problem.isEmpty() ? u"\n"_qs : u"\n  "_qs + problem + u"\n"_qs);
        const auto refusalMarked = [this] {
            for (int line = 0; line < display()->lines().count(); ++line) {
                if (display()->lines().at(line).refused)
                    return true;
            }
            return false;
        };
        QCOMPARE(refusalMarked(), look == GlyphButton::Look::Refused);

        // A code that comes after the line's time is still its own: shown once it came.
        if (replay->exchanges().constLast().delayMs > kTimeoutMs) {
            QTRY_COMPARE(autoset->look(), GlyphButton::Look::Refused);
            QCOMPARE(autoset->toolTip(), kInput3 + u" \u2014 ERROR"_qs);
            QVERIFY(refusalMarked());
        }
    }
};

QTEST_MAIN(TestStepVerdicts)
#include "test_stepverdicts.moc"
