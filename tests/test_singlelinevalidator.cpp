#include "app/mainwindow.h"
#include "config/configfile.h"
#include "genpro/ptymodem.h"
#include "i18n/cp1252.h"
#include "modem/commandtable.h"
#include "support/testsupport.h"
#include "support/windowtest.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMetaEnum>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// The four fields that take typed text: each is filled by the program from the configuration set
// and sent with its own button, around the value (GenPro24e, slot 1).
enum class Kind { Phone, Sms, Identity, UserValue };

struct Field {
    Kind kind;
    const char *name;
    const char *button; // that of the dialog, or the expert panel's send button
    QByteArray before, after;
};

const Field kFields[] = {
    {Kind::Phone, "phone number", "setPhoneNumbersButton", "AT+EGPHN=1,\"", "\",128\r"},
    {Kind::Sms, "SMS text", "setSmsTextButton", "AT+EGINP=1,\"C\",\"", "\"\r"},
    {Kind::Identity, "identity", "setIdentityButton", "AT+EGIDT=\"", "\"\r"},
    {Kind::UserValue, "User-Value", "sendButton", "AT+EGIDT=\"", "\"\r"},
};

const Field &fieldOf(Kind kind) { return kFields[int(kind)]; }

// The mark a loaded line feed shows as.
constexpr QChar kMark = QChar(0x240A);

// Plays a user in a field: "<Home>", "<Shift+Right>" and the like press those keys; "<Undo>",
// "<Redo>", "<DeleteStartOfWord>" press the platform's keys for them; "<Paste TEXT>" pastes TEXT
// from the clipboard; anything else is typed, one key per character.
void edit(QLineEdit *field, const QStringList &actions)
{
    field->setFocus();
    for (const QString &action : actions) {
        if (!action.startsWith(u'<') || !action.endsWith(u'>')) {
            typeText(field, action);
            continue;
        }
        const QString key = action.mid(1, action.size() - 2);
        if (key.startsWith(u"Paste ")) {
            QGuiApplication::clipboard()->setText(key.mid(6));
            QTest::keySequence(field, QKeySequence::Paste);
            continue;
        }
        // A key the platform binds no shortcut to ("Backspace" off macOS) is pressed as it is.
        const int standard = QMetaEnum::fromType<QKeySequence::StandardKey>().keyToValue(key.toLatin1().constData());
        const QKeySequence bound = standard >= 0 ? QKeySequence(QKeySequence::StandardKey(standard)) : QKeySequence();
        const QKeySequence keys = bound.isEmpty() ? QKeySequence::fromString(key, QKeySequence::PortableText) : bound;
        QVERIFY2(!keys.isEmpty(), qPrintable(key));
        QTest::keySequence(field, keys);
    }
}

// The far end of a line that takes whatever the program sends, read in a thread of its own: the
// program writes a command whole before its event loop runs again, and 40 000 bytes fill a
// pseudo-terminal long before that.
class DrainedLine
{
public:
    DrainedLine()
        : m_reader([this] { drain(); })
    { }
    ~DrainedLine()
    {
        m_stop = true;
        m_reader.join();
    }

    QString path() const { return m_pty.slavePath(); }
    QByteArray received()
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void drain()
    {
        char buffer[4096];
        while (!m_stop) {
            pollfd pfd{m_pty.master(), POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(m_pty.master(), buffer, sizeof buffer);
            if (n > 0) {
                const std::lock_guard lock(m_mutex);
                m_received.append(buffer, n);
            }
        }
    }

    PtyPair m_pty;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_reader; // last: it starts reading once the rest is made
};

} // namespace

class TestSingleLineValidator : public WindowTest
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DrainedLine> m_line;

    // Loads a file whose value for `kind` is `value`, the way a user does before editing it.
    void load(Kind kind, const QString &value)
    {
        ConfigurationSet set = ConfigurationSet::initial();
        switch (kind) {
        case Kind::Phone:
            set.phoneNumber(1) = value;
            break;
        case Kind::Sms:
            set.smsText(1) = value;
            break;
        case Kind::Identity:
        case Kind::UserValue: // the identity row's User-Value, after the load
            set.identity = value;
            break;
        }
        const QString path = m_dir.filePath(u"site.gsm"_qs);
        QVERIFY(ConfigFile::save(path, set, nullptr));
        window->loadFile(path);
        QCOMPARE(stored(kind), value);
    }

    QString stored(Kind kind)
    {
        const ConfigurationSet &set = window->configurationSet();
        return kind == Kind::Phone ? set.phoneNumber(1) : kind == Kind::Sms ? set.smsText(1) : set.identity;
    }

    // Opens the field of `kind` as the program fills it, hands it to `use`, then presses its send
    // button.
    void useAndSend(Kind kind, const std::function<void(QLineEdit *)> &use)
    {
        if (kind == Kind::UserValue) {
            QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
            pickEntry(child<QComboBox>("parameterList"), Modem::IdentityRow);
            use(child<QLineEdit>("userValueField"));
            QTest::mouseClick(child("sendButton"), Qt::LeftButton);
            return;
        }
        const NextModal next([&](QWidget *dialog) {
            use(dialog->findChild<QLineEdit *>());
            QTest::mouseClick(dialog->findChild<QWidget *>(u"confirmButton"_qs), Qt::LeftButton);
        });
        QTest::mouseClick(child(fieldOf(kind).button), Qt::LeftButton);
        QVERIFY(next.seen());
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        plugIn();
        openWindow();
        connectAs(Modem::GenPro24e);
    }

    void cleanup()
    {
        closeWindow();
        m_line.reset(); // after the window let go of it
    }

    // Whatever way the text changes, at its start, middle or end, the field ends up showing what
    // the user did, the next key lands at the cursor, and what is sent and stored is what it shows.
    void editing_data()
    {
        QTest::addColumn<int>("kindNumber");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent");

        const auto add = [](Kind kind, const char *name, const QString &start, const QStringList &actions,
                            const QString &shown, const QString &sent) {
            QTest::addRow("%s: %s", fieldOf(kind).name, name) << int(kind) << start << actions << shown << sent;
        };

        // Digits and blanks, which every field takes alike; a phone number is sent without blanks.
        struct Everywhere {
            const char *name;
            QString start;
            QStringList actions;
            QString shown;
        };
        const Everywhere everywhere[] = {
            {"typed at the start", u"1123"_qs, {u"<Home>"_qs, u"10"_qs}, u"101123"_qs},
            {"typed in the middle", u"1123"_qs, {u"<Home>"_qs, u"<Right>"_qs, u"19"_qs}, u"119123"_qs},
            {"typed at the end", u"1123"_qs, {u"<End>"_qs, u"31"_qs}, u"112331"_qs},
            {"Backspace at the start",
             u"1123"_qs,
             {u"<Home>"_qs, u"<Right>"_qs, u"<Backspace>"_qs, u"9"_qs},
             u"9123"_qs},
            {"Backspace at the end", u"1123"_qs, {u"<End>"_qs, u"<Backspace>"_qs, u"4"_qs}, u"1124"_qs},
            {"Delete at the start", u"1123"_qs, {u"<Home>"_qs, u"<Delete>"_qs, u"7"_qs}, u"7123"_qs},
            {"Delete in the middle", u"1123"_qs, {u"<Home>"_qs, u"<Right>"_qs, u"<Delete>"_qs, u"7"_qs}, u"1723"_qs},
            {"a selection typed over",
             u"1211"_qs,
             {u"<Home>"_qs, u"<Right>"_qs, u"<Shift+Right>"_qs, u"<Shift+Right>"_qs, u"19"_qs},
             u"1191"_qs},
            {"a selection pasted over",
             u"1123"_qs,
             {u"<Home>"_qs, u"<Shift+Right>"_qs, u"<Paste 11>"_qs, u"9"_qs},
             u"119123"_qs},
            {"a paste in the middle",
             u"1123"_qs,
             {u"<Home>"_qs, u"<Right>"_qs, u"<Paste 12>"_qs, u"9"_qs},
             u"1129123"_qs},
            {"typing undone", u"1123"_qs, {u"<Home>"_qs, u"1"_qs, u"<Undo>"_qs, u"9"_qs}, u"91123"_qs},
            {"Backspace undone",
             u"1123"_qs,
             {u"<Home>"_qs, u"<Right>"_qs, u"<Backspace>"_qs, u"<Undo>"_qs, u"9"_qs},
             u"19123"_qs},
            {"Delete undone", u"1123"_qs, {u"<Home>"_qs, u"<Delete>"_qs, u"<Undo>"_qs, u"9"_qs}, u"91123"_qs},
            {"typing undone and redone",
             u"1123"_qs,
             {u"<Home>"_qs, u"1"_qs, u"<Undo>"_qs, u"<Redo>"_qs, u"9"_qs},
             u"191123"_qs},
            {"Ctrl+Backspace in a word",
             u"11 1212"_qs,
             {u"<End>"_qs, u"<Left>"_qs, u"<Left>"_qs, u"<DeleteStartOfWord>"_qs, u"9"_qs},
             u"11 912"_qs},
            {"Ctrl+Backspace undone, the word back selected",
             u"11 1212"_qs,
             {u"<End>"_qs, u"<Left>"_qs, u"<Left>"_qs, u"<DeleteStartOfWord>"_qs, u"<Undo>"_qs, u"9"_qs},
             u"11 912"_qs},
        };
        for (const Everywhere &row : everywhere) {
            for (const Field &field : kFields)
                add(field.kind, row.name, row.start, row.actions, row.shown,
                    field.kind == Kind::Phone ? QString(row.shown).remove(u' ') : row.shown);
        }

        // As the fault was first seen.
        add(Kind::Phone, "1234, Home, 10", u"1234"_qs, {u"<Home>"_qs, u"10"_qs}, u"101234"_qs, u"101234"_qs);
        add(Kind::Phone, "1123, Home, Right, Backspace, 9", u"1123"_qs,
            {u"<Home>"_qs, u"<Right>"_qs, u"<Backspace>"_qs, u"9"_qs}, u"9123"_qs, u"9123"_qs);
        add(Kind::Sms, "Door open, Home, Dock", u"Door open"_qs, {u"<Home>"_qs, u"Dock "_qs}, u"Dock Door open"_qs,
            u"Dock Door open"_qs);
        add(Kind::Identity, "Halle, Home, Hall", u"Halle"_qs, {u"<Home>"_qs, u"Hall"_qs}, u"HallHalle"_qs,
            u"HallHalle"_qs);
        add(Kind::UserValue, "Halle, Home, Hall", u"Halle"_qs, {u"<Home>"_qs, u"Hall"_qs}, u"HallHalle"_qs,
            u"HallHalle"_qs);

        // Cleaning moves the cursor past what it kept only.
        add(Kind::Phone, "a letter typed in the middle", u"1123"_qs, {u"<Home>"_qs, u"<Right>"_qs, u"a9"_qs},
            u"19123"_qs, u"19123"_qs);
        add(Kind::Phone, "a + typed in the middle, and at the start", u"1123"_qs,
            {u"<Home>"_qs, u"<Right>"_qs, u"+5"_qs, u"<Home>"_qs, u"+4"_qs}, u"+415123"_qs, u"+415123"_qs);
        add(Kind::Phone, "letters pasted in the middle", u"1123"_qs,
            {u"<Home>"_qs, u"<Right>"_qs, u"<Paste a1-2>"_qs, u"9"_qs}, u"1129123"_qs, u"1129123"_qs);
        add(Kind::Sms, "line breaks pasted in the middle", u"Door open"_qs,
            {u"<Home>"_qs, u"<Right>"_qs, u"<Right>"_qs, u"<Right>"_qs, u"<Right>"_qs, u"<Paste \tis\r\nnow>"_qs,
             u"!"_qs},
            u"Door is now! open"_qs, u"Door is now! open"_qs);
        for (const Kind kind : {Kind::Identity, Kind::UserValue})
            add(kind, "control characters pasted in the middle", u"aa"_qs,
                {u"<Home>"_qs, u"<Right>"_qs,
                 u"<Paste \x01"
                 u"b\x7F>"_qs,
                 u"c"_qs},
                u"abca"_qs, u"abca"_qs);

        // A typing limit keeps an insertion's start, wherever it goes.
        add(Kind::Phone, "a paste in the middle over the limit", u"1123"_qs,
            {u"<Home>"_qs, u"<Right>"_qs, u"<Paste "_qs + QString(22, u'5') + u">"_qs, u"9"_qs},
            u"1"_qs + QString(16, u'5') + u"123"_qs, u"1"_qs + QString(16, u'5') + u"123"_qs);
        add(Kind::Identity, "a paste in the middle over the limit", u"Halle"_qs,
            {u"<Home>"_qs, u"<Right>"_qs, u"<Paste "_qs + QString(20, u'a') + u">"_qs, u"b"_qs},
            u"H"_qs + QString(15, u'a') + u"alle"_qs, u"H"_qs + QString(15, u'a') + u"alle"_qs);

        // A line feed from the file shows as a mark and goes out as itself; a mark typed or pasted
        // is no line feed (Windows-1252 has no such character: it is dropped).
        for (const Field &field : kFields) {
            add(field.kind, "a loaded line feed", u"12\n34"_qs, {}, u"12"_qs + kMark + u"34"_qs, u"12\n34"_qs);
            add(field.kind, "a loaded line feed, edited around", u"12\n34"_qs,
                {u"<End>"_qs, u"5"_qs, u"<Home>"_qs, u"<Delete>"_qs}, u"2"_qs + kMark + u"345"_qs, u"2\n345"_qs);
            add(field.kind, "a mark typed and pasted", u"12\n34"_qs,
                {u"<Home>"_qs, QString(kMark), u"<Paste 6"_qs + kMark + u"7>"_qs},
                u"67"_qs + u"12"_qs + kMark + u"34"_qs, u"6712\n34"_qs);
        }
    }

    void editing()
    {
        QFETCH(int, kindNumber);
        const Kind kind = Kind(kindNumber);
        QFETCH(QString, start);
        QFETCH(QStringList, actions);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        load(kind, start);
        QString afterEditing;
        useAndSend(kind, [&](QLineEdit *field) {
            edit(field, actions);
            afterEditing = field->text();
        });
        QCOMPARE(afterEditing, shown);
        const Field &field = fieldOf(kind);
        QTRY_COMPARE(modem->received(), field.before + Cp1252::encode(sent) + field.after);
        if (kind != Kind::UserValue)
            QCOMPARE(stored(kind), sent);
    }

    // The settings file may hold the mark itself (it is UTF-8). Windows-1252 has no such character
    // and sends it as '?': so the field shows it, and no line feed comes of it.
    void aMarkFromTheSettingsIsNoLineFeed()
    {
        ToolSettings settings;
        settings.commands.smtpHost = u"mail"_qs + kMark + u"host"_qs;
        window.reset();
        openWindow(settings);
        connectAs(Modem::GenPro25e);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 36); // the SMTP host
        QCOMPARE(child<QLineEdit>("userValueField")->text(), u"mail?host"_qs);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        QTRY_COMPARE(modem->received(), QByteArray("AT+EGSMTPHN=\"mail?host\"\r"));
    }

    // QLineEdit would cut a text at 32 767 characters; a value from a file goes out whole, and Set
    // Identity stores back what it sent.
    void aLongLoadedValueGoesWhole_data()
    {
        QTest::addColumn<int>("kindNumber");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("deleted"); // the position of the one character deleted, or -1
        for (const Field &field : kFields) {
            QTest::addRow("%s, as loaded", field.name) << int(field.kind) << QStringList() << -1;
            QTest::addRow("%s, one character deleted", field.name)
                << int(field.kind) << QStringList{u"<Home>"_qs, u"<Right>"_qs, u"<Delete>"_qs} << 1;
        }
    }

    void aLongLoadedValueGoesWhole()
    {
        QFETCH(int, kindNumber);
        const Kind kind = Kind(kindNumber);
        QFETCH(QStringList, actions);
        QFETCH(int, deleted);
        window.reset();
        modem.reset();
        m_line = std::make_unique<DrainedLine>();
        qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(m_line->path()));
        openWindow();
        connectAs(Modem::GenPro24e);

        QString value;
        for (int i = 0; i < 4000; ++i)
            value += u"0123456789"_qs;
        load(kind, value);
        QString sent = value;
        if (deleted >= 0)
            sent.remove(deleted, 1);

        qsizetype shownSize = 0;
        useAndSend(kind, [&](QLineEdit *field) {
            edit(field, actions);
            shownSize = field->text().size();
        });
        QCOMPARE(shownSize, sent.size());
        const Field &field = fieldOf(kind);
        const QByteArray expected = field.before + Cp1252::encode(sent) + field.after;
        QTRY_COMPARE(m_line->received().size(), expected.size());
        QVERIFY(m_line->received() == expected);
        const QString kept = kind == Kind::UserValue ? value : sent; // the expert panel stores nothing
        QCOMPARE(stored(kind).size(), kept.size());
        QVERIFY(stored(kind) == kept);
    }
};

QTEST_MAIN(TestSingleLineValidator)
#include "test_singlelinevalidator.moc"
