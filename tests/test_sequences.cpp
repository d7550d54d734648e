#include "app/glyphbutton.h"
#include "app/mainwindow.h"
#include "app/stepverdicts.h"
#include "config/configfile.h"
#include "genpro/ptymodem.h"
#include "link/modemlink.h"
#include "support/answerlooks.h"
#include "support/sequencetest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include "app/answerview.h"
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWindow>

namespace {

QByteArray commands(std::initializer_list<const char *> lines)
{
    QByteArray bytes;
    for (const char *line : lines)
        bytes += QByteArray(line) + '\r';
    return bytes;
}

const QByteArray kBase24e
    = commands({"AT+CFUN=1", "AT+EGFM=1,\"SMS_CONTROL\",\"8170\"", "AT+CFUN=1", "AT+EGINP=1,1,00005,\"O\",\"S\"",
                "AT+EGINP=2,1,00005,\"O\",\"S\"", "AT+EGINP=3,1,00005,\"O\",\"S\""});
const QByteArray kBase24eInverted
    = commands({"AT+CFUN=1", "AT+EGFM=1,\"SMS_CONTROL\",\"8170\"", "AT+CFUN=1", "AT+EGINP=1,1,00005,\"C\",\"S\"",
                "AT+EGINP=2,1,00005,\"C\",\"S\"", "AT+EGINP=3,1,00005,\"C\",\"S\""});
const QByteArray kBase25e
    = commands({"AT+CFUN=1", "AT+CFUN=1", "AT+EGINP=1,1,00005,\"O\",\"S\",1,0", "AT+EGINP=2,1,00005,\"O\",\"S\",1,0",
                "AT+EGINP=3,1,00005,\"O\",\"S\",1,0", "AT+EGINP=1,\"P\",\"1-5\"", "AT+EGINP=2,\"P\",\"1-5\"",
                "AT+EGINP=3,\"P\",\"1-5\""});
const QByteArray kBase25eInverted
    = commands({"AT+CFUN=1", "AT+CFUN=1", "AT+EGINP=1,1,00005,\"C\",\"S\",1,0", "AT+EGINP=2,1,00005,\"C\",\"S\",1,0",
                "AT+EGINP=3,1,00005,\"C\",\"S\",1,0", "AT+EGINP=1,\"P\",\"1-5\"", "AT+EGINP=2,\"P\",\"1-5\"",
                "AT+EGINP=3,\"P\",\"1-5\""});

// What a run greys: all that sends, opens an entry dialog, loads a set or fills the expert fields.
const char *const kHeld[] = {"autosetButton",
                             "setPhoneNumbersButton",
                             "deletePhoneNumbersButton",
                             "setIdentityButton",
                             "setSmsTextButton",
                             "sendAllButton",
                             "loadButton",
                             "sendButton",
                             "parameterList",
                             "commandField",
                             "userValueField",
                             "appendixField",
                             "freeLineField"};
// What it leaves: what ends it, what only reads the set, the language, the view.
const char *const kFree[] = {"disconnectButton", "saveButton",    "germanFlag",     "englishFlag", "frenchFlag",
                             "spanishFlag",      "expertModeBox", "invertAlertBox", "infoButton"};

enum class Ending { LastStep, Disconnect, LostLine };

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestSequences : public SequenceTest
{
    Q_OBJECT

    // Every named control's enabled state, as the user sees it.
    QHash<QString, bool> enabledStates() const
    {
        QHash<QString, bool> states;
        for (const QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
                states.insert(w->objectName(), w->isEnabled());
        }
        return states;
    }

    // The controls whose enabled state is not what it was in `before`.
    QStringList changedSince(const QHash<QString, bool> &before) const
    {
        const QHash<QString, bool> now = enabledStates();
        QStringList changed;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (now.value(it.key(), !it.value()) != it.value())
                changed << it.key();
        }
        changed.sort();
        return changed;
    }

    // A file with a set of its own, loaded, so that Send All may start.
    void loadSite(QTemporaryDir &dir)
    {
        ConfigurationSet set = ConfigurationSet::initial();
        set.identity = u"Pump 1"_qs;
        set.phoneNumber(1) = u"0171"_qs;
        QVERIFY(ConfigFile::save(dir.filePath(u"site.gsm"_qs), set, nullptr));
        window->loadFile(dir.filePath(u"site.gsm"_qs));
    }

    // A click where the user clicks: through the window system, which keeps it from a window that
    // a modal one blocks.
    void clickThroughTheWindow(const char *name)
    {
        QWidget *control = child(name);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          control->mapTo(window.get(), control->rect().center()));
    }

private slots:
    void init()
    {
        plugIn();
        openWindow();
    }

    void cleanup()
    {
        closeWindow();
        QCOMPARE(QApplication::overrideCursor(), nullptr); // balanced, whatever the test did
    }

    void autoset_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("GenPro24e: six commands") << Modem::GenPro24e << false << kBase24e;
        QTest::newRow("GenPro24e inverted") << Modem::GenPro24e << true << kBase24eInverted;
        QTest::newRow("GenPro25e: phone lists, no SMS control") << Modem::GenPro25e << false << kBase25e;
        QTest::newRow("GenPro25e inverted") << Modem::GenPro25e << true << kBase25eInverted;
    }

    void autoset()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(bool, invert);
        QFETCH(QByteArray, bytes);
        connectAs(type, invert);

        QTest::mouseClick(child("autosetButton"), Qt::LeftButton);
        QVERIFY(timer("autosetTimer")->isActive());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        const int polls = drive("autosetTimer", &SequenceRunner::onAutosetTick);

        QCOMPARE(polls, 151); // 160 steps less the nine sends' own: about 15 s
        QVERIFY(!timer("autosetTimer")->isActive());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QTRY_COMPARE(modem->received(), bytes);
        QCOMPARE(modem->simulator().state().resets, 2);
        QVERIFY(!child<GlyphButton>("autosetButton")->isDone()); // Autoset sets no mark
    }

    // The access code that Autoset sends a GenPro24e is masked in the modem's echo.
    void autosetShowsTheAccessCodeMasked()
    {
        connectAs(Modem::GenPro24e);
        QTest::mouseClick(child("autosetButton"), Qt::LeftButton);
        drive("autosetTimer", &SequenceRunner::onAutosetTick);
        QTRY_COMPARE(modem->received(), kBase24e);
        const auto *display = child<AnswerView>("answerDisplay");
        // The answers, then, once each line had its verdict, the summary on a line of its own.
        QTRY_VERIFY(display->toPlainText().endsWith(
            u"AT+EGINP=3,1,00005,\"O\",\"S\"\nOK\n6 commands: 6 accepted, 0 refused, 0 not answered\n"_qs));
        QVERIFY(display->toPlainText().contains(u"\nAT+EGFM=1,\"SMS_CONTROL********\nOK\n"_qs));
        QVERIFY(!display->toPlainText().contains(u"8170"_qs));
    }

    void invertAlertIsReadOnEveryTick()
    {
        connectAs(Modem::GenPro24e);
        QTest::mouseClick(child("autosetButton"), Qt::LeftButton);
        drive("autosetTimer", &SequenceRunner::onAutosetTick, 100); // up to and with input 1 (step 100, less 3 sends)
        child<QCheckBox>("invertAlertBox")->setChecked(true);
        drive("autosetTimer", &SequenceRunner::onAutosetTick);
        QTRY_VERIFY(modem->received().endsWith(commands(
            {"AT+EGINP=1,1,00005,\"O\",\"S\"", "AT+EGINP=2,1,00005,\"C\",\"S\"", "AT+EGINP=3,1,00005,\"C\",\"S\""})));
    }

    void sendAll_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("GenPro24e") << Modem::GenPro24e
                                   << kBase24e
                                          + commands({"AT+EGPHN=1,\"01712345\",128", "AT+EGPHN=3,\"0891\",128",
                                                      "AT+EGPHN=2", "AT+EGPHN=4", "AT+EGPHN=5", "AT+EGIDT=\"\"",
                                                      "AT+EGINP=1,\"C\",\"\"", "AT+EGINP=2,\"C\",\"Door open\"",
                                                      "AT+EGINP=3,\"C\",\"\""});
        QTest::newRow("GenPro25e") << Modem::GenPro25e
                                   << kBase25e
                                          + commands({"AT+EGPHN=1,\"01712345\",1", "AT+EGPHN=3,\"0891\",1",
                                                      "AT+EGPHN=2,\"\"", "AT+EGPHN=4,\"\"", "AT+EGPHN=5,\"\"",
                                                      "AT+EGIDT=0,\"\"", "AT+EGINP=1,\"C\",\"\",1",
                                                      "AT+EGINP=2,\"C\",\"Door open\",1", "AT+EGINP=3,\"C\",\"\",1"});
    }

    void sendAll()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(QByteArray, bytes);
        ConfigurationSet set = ConfigurationSet::initial();
        set.phoneNumber(1) = u"0171 234 5"_qs;
        set.phoneNumber(3) = u" 089\t1"_qs; // blanks go, whether spaces or TABs
        set.smsTexts = {QString(), u"Door open"_qs, QString()};
        QTemporaryDir dir;
        QVERIFY(ConfigFile::save(dir.filePath(u"site.gsm"_qs), set, nullptr));
        window->loadFile(dir.filePath(u"site.gsm"_qs));
        connectAs(type);
        QVERIFY(child("sendAllButton")->isEnabled());

        child<GlyphButton>("deletePhoneNumbersButton")->setDone(true);
        auto *progress = child<QProgressBar>("sequenceProgress");
        QTest::mouseClick(child("sendAllButton"), Qt::LeftButton);
        QVERIFY(!child<GlyphButton>("deletePhoneNumbersButton")->isDone()); // the start takes every mark back
        QVERIFY(!child("sendAllButton")->isEnabled());
        QVERIFY(progress->isHidden());

        QCOMPARE(drive("sendAllTimer", &SequenceRunner::onSendAllTick, 6), 6);
        QVERIFY(!progress->isHidden()); // shown from step 5 on
        const int polls = 6 + drive("sendAllTimer", &SequenceRunner::onSendAllTick);

        QCOMPARE(polls, 283); // 310 steps less the sends' 27: about 30 s
        QVERIFY(progress->isHidden());
        QCOMPARE(progress->value(), 270);
        for (const char *name : {"autosetButton", "setPhoneNumbersButton", "deletePhoneNumbersButton",
                                 "setIdentityButton", "setSmsTextButton"})
            QTRY_VERIFY2(child<GlyphButton>(name)->isDone(), name); // once the modem took every line
        QVERIFY(child("sendAllButton")->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(child<QComboBox>("parameterList")->currentIndex(), 32); // the sends with values leave the list
        QTRY_COMPARE(modem->received(), bytes);
    }

    // Where the settings file is there but cannot be used, the access code it holds is unknown: the
    // SMS-control command is left out of both sequences, never sent with the shipped code, and the
    // display says so; the rest of the run is as always, but its step is not marked done.
    void withheldSettingsAreLeftOut_data()
    {
        QTest::addColumn<bool>("sendAll");
        QTest::newRow("Autoset") << false;
        QTest::newRow("Send All") << true;
    }

    void withheldSettingsAreLeftOut()
    {
        QFETCH(bool, sendAll);
        QTemporaryDir dir;
        const QString settingsPath = dir.filePath(u"pendrak/pendrak.ini"_qs);
        QVERIFY(QDir().mkpath(dir.filePath(u"pendrak"_qs)));
        QFile cut(settingsPath); // as a killed first start of an earlier version left it
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.close();
        QVERIFY(cut.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const ToolSettings settings = ToolSettings::load(settingsPath);
        QVERIFY(settings.commands.isWithheld(Modem::Setting::SmsAccessCode));
        window.reset();
        openWindow(settings);
        if (sendAll) {
            QVERIFY(ConfigFile::save(dir.filePath(u"site.gsm"_qs), ConfigurationSet::initial(), nullptr));
            window->loadFile(dir.filePath(u"site.gsm"_qs));
        }
        connectAs(Modem::GenPro24e);

        QTest::mouseClick(child(sendAll ? "sendAllButton" : "autosetButton"), Qt::LeftButton);
        if (sendAll)
            drive("sendAllTimer", &SequenceRunner::onSendAllTick);
        else
            drive("autosetTimer", &SequenceRunner::onAutosetTick);

        QByteArray expected = kBase24e;
        expected.replace("AT+EGFM=1,\"SMS_CONTROL\",\"8170\"\r", "");
        if (sendAll) {
            QTRY_VERIFY(modem->received().size() > expected.size());
            QVERIFY2(modem->received().startsWith(expected), modem->received().constData());
            QVERIFY(!child<GlyphButton>("autosetButton")->isDone());
            QTRY_VERIFY(child<GlyphButton>("setIdentityButton")->isDone());
        } else {
            QTRY_COMPARE(modem->received(), expected);
        }
        QVERIFY(!modem->received().contains("SMS_CONTROL"));
        const QString shown = child<AnswerView>("answerDisplay")->toPlainText();
        QVERIFY2(shown.contains(u"Not sent: AT+EGFM=1,\"SMS_CONTROL – commands/smsAccessCode of "_qs + settingsPath),
                 qPrintable(shown));
        QVERIFY(child("autosetButton")->isEnabled());
    }

    // Both sequences run on one step counter: while one runs, neither can be started, not even by
    // a click that reaches the handler; both can again once it finished.
    void oneSequenceAtATime_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("firstTimer");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Autoset, then Send All clicked") << u"autosetButton"_qs << u"autosetTimer"_qs << kBase24e;
        QTest::newRow("Send All, then Autoset clicked")
            << u"sendAllButton"_qs << u"sendAllTimer"_qs
            << kBase24e
                   + commands({"AT+EGPHN=1,\"1\",128", "AT+EGPHN=2", "AT+EGPHN=3", "AT+EGPHN=4", "AT+EGPHN=5",
                               "AT+EGIDT=\"\"", "AT+EGINP=1,\"C\",\"\"", "AT+EGINP=2,\"C\",\"\"",
                               "AT+EGINP=3,\"C\",\"\""});
    }

    void oneSequenceAtATime()
    {
        QFETCH(QString, first);
        QFETCH(QString, firstTimer);
        QFETCH(QByteArray, bytes);
        ConfigurationSet set;
        set.phoneNumber(1) = u"1"_qs;
        QTemporaryDir dir;
        QVERIFY(ConfigFile::save(dir.filePath(u"site.gsm"_qs), set, nullptr));
        window->loadFile(dir.filePath(u"site.gsm"_qs));
        connectAs(Modem::GenPro24e);
        QVERIFY(child("autosetButton")->isEnabled() && child("sendAllButton")->isEnabled());

        QTest::mouseClick(child(first.toLatin1().constData()), Qt::LeftButton);
        QVERIFY(!child("autosetButton")->isEnabled());
        QVERIFY(!child("sendAllButton")->isEnabled());
        const QByteArray timerName = firstTimer.toLatin1();
        const QByteArray otherTimer = timerName == "autosetTimer" ? "sendAllTimer" : "autosetTimer";
        const auto tick = timerName == "autosetTimer" ? &SequenceRunner::onAutosetTick : &SequenceRunner::onSendAllTick;
        drive(timerName.constData(), tick, 40);
        window->onAutosetClicked(); // as a click queued before the button was disabled would
        window->onSendAllClicked();
        QVERIFY(!timer(otherTimer.constData())->isActive());
        drive(timerName.constData(), tick);
        QTRY_COMPARE(modem->received(), bytes);
        QVERIFY(child("autosetButton")->isEnabled());
        QVERIFY(child("sendAllButton")->isEnabled());
    }

    // The step buttons and the summary say what the modem made of Send All: every line taken, one
    // refused (its answer named in the tooltip and the summary), one never answered.
    void verdictsOfASendAll_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("silent");
        QTest::addColumn<GlyphButton::Look>("phoneLook");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("problem");
        QTest::newRow("all taken") << QString() << QString() << GlyphButton::Look::Accepted
                                   << u"15 commands: 15 accepted, 0 refused, 0 not answered"_qs << QString();
        QTest::newRow("one refused") << u"AT+EGPHN=3*"_qs << QString() << GlyphButton::Look::Refused
                                     << u"15 commands: 14 accepted, 1 refused, 0 not answered"_qs
                                     << u"AT+EGPHN=3,\"0891\",128 \u2014 +CME ERROR: 21"_qs;
        QTest::newRow("one not answered") << QString() << u"AT+EGPHN=3*"_qs << GlyphButton::Look::NotAnswered
                                          << u"15 commands: 14 accepted, 0 refused, 1 not answered"_qs
                                          << u"AT+EGPHN=3,\"0891\",128 \u2014 no answer"_qs;
    }

    void verdictsOfASendAll()
    {
        QFETCH(QString, refused);
        QFETCH(QString, silent);
        QFETCH(GlyphButton::Look, phoneLook);
        QFETCH(QString, summary);
        QFETCH(QString, problem);
        ConfigurationSet set = ConfigurationSet::initial();
        set.phoneNumber(1) = u"01712345"_qs;
        set.phoneNumber(3) = u"0891"_qs;
        QTemporaryDir dir;
        QVERIFY(ConfigFile::save(dir.filePath(u"site.gsm"_qs), set, nullptr));
        window->loadFile(dir.filePath(u"site.gsm"_qs));
        connectAs(Modem::GenPro24e);
        if (!refused.isEmpty())
            modem->simulator().refuse(refused, "+CME ERROR: 21");
        if (!silent.isEmpty())
            modem->simulator().silence(silent);
        window->stepVerdicts()->setTimeoutMs(300);
        QTest::mouseClick(child("sendAllButton"), Qt::LeftButton);
        drive("sendAllTimer", &SequenceRunner::onSendAllTick);

        const auto *display = child<AnswerView>("answerDisplay");
        QTRY_VERIFY(display->toPlainText().contains(summary));
        auto *phones = child<GlyphButton>("setPhoneNumbersButton");
        QCOMPARE(phones->look(), phoneLook);
        QCOMPARE(phones->toolTip(), problem);
        for (const char *name : {"autosetButton", "setIdentityButton", "setSmsTextButton"})
            QCOMPARE(child<GlyphButton>(name)->look(), GlyphButton::Look::Accepted);
        // The summary is the program's own, set apart from the modem's text; a problem in red.
        const ShownAt at = findShown(display, summary);
        QVERIFY(at.isValid() && lookAt(display, at).italic);
        if (!problem.isEmpty()) {
            const ShownAt problemAt = findShown(display, problem);
            QVERIFY(problemAt.isValid());
            QCOMPARE(lookAt(display, problemAt).foreground, QColor(0xB3, 0x26, 0x1E));
        }
        // The refusal is marked where the modem said it too, among the 30-odd lines of the run.
        const ShownAt refusal = findShown(display, u"+CME ERROR: 21"_qs);
        QCOMPARE(refusal.isValid() && display->lines().at(refusal.line).text == u"+CME ERROR: 21"_qs, !refused.isEmpty());
        if (refusal.isValid())
            QVERIFY(display->lines().at(refusal.line).refused);
        const QString after = display->toPlainText().section(summary, 1);
        QCOMPARE(after, problem.isEmpty() ? u"\n"_qs : u"\n  "_qs + problem + u"\n"_qs);
    }

    // Autoset's button shows what the modem made of this Autoset's lines: not an earlier run's tick.
    void autosetShowsItsOwnRun()
    {
        connectAs(Modem::GenPro24e);
        auto *autoset = child<GlyphButton>("autosetButton");
        QTest::mouseClick(autoset, Qt::LeftButton);
        drive("autosetTimer", &SequenceRunner::onAutosetTick);
        QTRY_COMPARE(autoset->look(), GlyphButton::Look::Accepted);

        modem->simulator().refuse(u"AT+EGINP=1*"_qs, "+CME ERROR: 4");
        QTest::mouseClick(autoset, Qt::LeftButton);
        QCOMPARE(autoset->look(), GlyphButton::Look::NotDone);
        drive("autosetTimer", &SequenceRunner::onAutosetTick);
        QTRY_COMPARE(autoset->look(), GlyphButton::Look::Refused);
        QCOMPARE(autoset->toolTip(), u"AT+EGINP=1,1,00005,\"O\",\"S\" \u2014 +CME ERROR: 4"_qs);
        for (const char *name : {"setPhoneNumbersButton", "setIdentityButton"})
            QCOMPARE(child<GlyphButton>(name)->look(), GlyphButton::Look::NotDone); // no step of Autoset's
    }

    // While a run lasts nothing else sends or changes the set it sends: a line of the user's between
    // two of the run's, or a set changed under it, would leave the modem configured with neither.
    // Whatever ends the run, every control is then as it would be without it.
    void aRunHoldsWhatSendsOrChangesTheSet_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("timerName");
        QTest::addColumn<Ending>("ending");
        const std::pair<const char *, Ending> endings[] = {
            {"its last step", Ending::LastStep}, {"Disconnect", Ending::Disconnect}, {"a lost line", Ending::LostLine}};
        for (const auto &[name, ending] : endings) {
            QTest::addRow("Autoset, ended by %s", name) << u"autosetButton"_qs << u"autosetTimer"_qs << ending;
            QTest::addRow("Send All, ended by %s", name) << u"sendAllButton"_qs << u"sendAllTimer"_qs << ending;
        }
    }

    void aRunHoldsWhatSendsOrChangesTheSet()
    {
        QFETCH(QString, button);
        QFETCH(QString, timerName);
        QFETCH(Ending, ending);
        const QByteArray timerId = timerName.toLatin1();
        const auto tick = timerId == "autosetTimer" ? &SequenceRunner::onAutosetTick : &SequenceRunner::onSendAllTick;
        QTemporaryDir dir;
        loadSite(dir);
        const QHash<QString, bool> disconnected = enabledStates();
        connectAs(Modem::GenPro24e);
        const QHash<QString, bool> connected = enabledStates();
        for (const char *name : kHeld) {
            if (qstrcmp(name, "commandField") != 0 && qstrcmp(name, "appendixField") != 0) // never typed into
                QVERIFY2(child(name)->isEnabled(), name);
        }

        QTest::mouseClick(child(button), Qt::LeftButton);
        drive(timerId.constData(), tick, 20); // 2 s in: after the first reset, before the second
        for (const char *name : kHeld)
            QVERIFY2(!child(name)->isEnabled(), name);
        for (const char *name : kFree)
            QVERIFY2(child(name)->isEnabled(), name);

        // Clicks on what is greyed open nothing and send nothing; the language still switches.
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton); // the expert panel's Send shows
        for (const char *name : {"setPhoneNumbersButton", "deletePhoneNumbersButton", "setIdentityButton",
                                 "setSmsTextButton", "loadButton", "sendButton", "autosetButton", "sendAllButton"}) {
            const NextModal opened([](QWidget *) {});
            QTest::mouseClick(child(name), Qt::LeftButton);
            QVERIFY2(!opened.seen(), name);
        }
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        QTest::mouseClick(child("germanFlag"), Qt::LeftButton);
        QCOMPARE(window->language(), I18n::Language::German);
        QTest::mouseClick(child("englishFlag"), Qt::LeftButton);
        // The run's next line comes right after its first: nothing went out between them. The
        // test plays the clock: the window's own poll must not move it on while the bytes come.
        drive(timerId.constData(), tick, 35);
        timer("pollTimer")->stop();
        QTRY_COMPARE(modem->received(), commands({"AT+CFUN=1", "AT+EGFM=1,\"SMS_CONTROL\",\"8170\""}));
        QVERIFY(timer(timerId.constData())->isActive());

        switch (ending) {
        case Ending::LastStep:
            drive(timerId.constData(), tick);
            QCOMPARE(changedSince(connected).join(u", "), QString());
            break;
        case Ending::Disconnect:
            QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
            QCOMPARE(changedSince(disconnected).join(u", "), QString());
            break;
        case Ending::LostLine:
            modem->hangUp();
            window->onPollTimer();
            QCOMPARE(MessageBox::takeRecords().size(), 1); // the connection lost
            QCOMPARE(changedSince(disconnected).join(u", "), QString());
            break;
        }
        QVERIFY(!window->sequenceRunner()->running());
    }

    // The entry dialogs and the file dialog are modal: while one is open the window takes no
    // click, so no run starts under a dialog that could send or change the set.
    void noRunStartsUnderADialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Set phone numbers") << u"setPhoneNumbersButton"_qs;
        QTest::newRow("Delete phone numbers") << u"deletePhoneNumbersButton"_qs;
        QTest::newRow("Set Identity") << u"setIdentityButton"_qs;
        QTest::newRow("Set SMS-Text") << u"setSmsTextButton"_qs;
        QTest::newRow("Load") << u"loadButton"_qs;
    }

    void noRunStartsUnderADialog()
    {
        QFETCH(QString, button);
        QTemporaryDir dir;
        loadSite(dir);
        connectAs(Modem::GenPro24e);

        const NextModal dialog([this](QWidget *) {
            clickThroughTheWindow("autosetButton");
            clickThroughTheWindow("sendAllButton");
            QVERIFY(!window->sequenceRunner()->running());
        });
        QTest::mouseClick(child(button.toLatin1().constData()), Qt::LeftButton);
        QVERIFY(dialog.seen());
        QVERIFY(!window->sequenceRunner()->running());

        // Without the dialog the same click starts it.
        clickThroughTheWindow("autosetButton");
        QVERIFY(timer("autosetTimer")->isActive());
    }

    // Both runs show how far they are: the bar shows from step 5, moves on with every line sent,
    // never goes back, and is full when the run ends, then hidden.
    void progressShowsAndMoves_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("timerName");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<int>("full");
        const QList<int> autoset{0, 11, 51, 61, 101, 111, 121, 131, 141, 151};
        QTest::newRow("Autoset") << u"autosetButton"_qs << u"autosetTimer"_qs << autoset << 160;
        // Then phone number 1, the other four deleted, the identity, the first SMS text.
        QTest::newRow("Send All") << u"sendAllButton"_qs << u"sendAllTimer"_qs
                                  << autoset + QList<int>{160, 220, 230, 240, 250, 260, 270} << 270;
    }

    void progressShowsAndMoves()
    {
        QFETCH(QString, button);
        QFETCH(QString, timerName);
        QFETCH(QList<int>, positions);
        QFETCH(int, full);
        const QByteArray timerId = timerName.toLatin1();
        const auto tick = timerId == "autosetTimer" ? &SequenceRunner::onAutosetTick : &SequenceRunner::onSendAllTick;
        QTemporaryDir dir;
        loadSite(dir);
        connectAs(Modem::GenPro25e);
        auto *progress = child<QProgressBar>("sequenceProgress");

        QTest::mouseClick(child(button), Qt::LeftButton);
        QVERIFY(progress->isHidden());
        QCOMPARE(progress->maximum(), full);
        QCOMPARE(drive(timerId.constData(), tick, 6), 6);
        QVERIFY(!progress->isHidden());
        QList<int> shown{progress->value()}; // each position the bar took, in order
        while (drive(timerId.constData(), tick, 1) == 1 && timer(timerId.constData())->isActive()) {
            QVERIFY(!progress->isHidden());
            if (progress->value() != shown.constLast())
                shown << progress->value();
        }
        QCOMPARE(shown, positions);
        QVERIFY(progress->isHidden());
        QCOMPARE(progress->value(), full);
    }

    void disconnectInTheMiddleStopsTheSequence()
    {
        connectAs(Modem::GenPro25e);
        window->configurationSet().phoneNumber(1) = u"1"_qs;
        child("sendAllButton")->setEnabled(true);
        QTest::mouseClick(child("sendAllButton"), Qt::LeftButton);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        drive("sendAllTimer", &SequenceRunner::onSendAllTick, 160); // past the first mark
        QTRY_VERIFY(child<GlyphButton>("autosetButton")->isDone()); // once the modem took its lines

        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        QVERIFY(!timer("pollTimer")->isActive());
        QVERIFY(!timer("sendAllTimer")->isActive());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(child("sequenceProgress")->isHidden());
        QVERIFY(!child<GlyphButton>("autosetButton")->isDone());
        connectAs(Modem::GenPro25e);
        QVERIFY(child("autosetButton")->isEnabled());
    }

    void closingTheWindowInTheMiddleRestoresTheCursor()
    {
        connectAs(Modem::GenPro24e);
        QTest::mouseClick(child("autosetButton"), Qt::LeftButton);
        drive("autosetTimer", &SequenceRunner::onAutosetTick, 20);
        QVERIFY(QApplication::overrideCursor());
        window.reset(); // cleanup() checks the cursor
    }
};

QTEST_MAIN(TestSequences)
#include "test_sequences.moc"
