#include "record/terminaltext.h"
#include "support/clirunner.h"

#include <QJsonDocument>
#include <QtTest>

#include <cstdio>
#include <optional>

namespace {

// Reads escaped text back: what a reader of the output (or a script) would take it to say. Text
// that could not have come from escaped() gives nothing.
std::optional<QString> unescaped(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        const QChar kind = text[i];
        const int digits = kind == u'x' ? 2 : kind == u'u' ? 4 : kind == u'U' ? 8 : 0;
        if (digits == 0) {
            const int at = QStringView(u"\\rnt").indexOf(kind);
            if (at < 0)
                return std::nullopt;
            out += QStringView(u"\\\r\n\t")[at];
            continue;
        }
        bool ok = false;
        const char32_t c = text.mid(i + 1, digits).toUInt(&ok, 16);
        if (!ok || text.mid(i + 1, digits).size() != digits)
            return std::nullopt;
        out += QStringView(QChar::fromUcs4(c));
        i += digits;
    }
    return out;
}

QByteArray written(const QStringList &lines)
{
    std::FILE *file = std::tmpfile();
    TerminalText::writeLines(file, lines);
    return contentOf(file);
}

} // namespace

class TestTerminalText : public QObject
{
    Q_OBJECT

private slots:
    // What a terminal would obey is shown as an escape; printable text stays; a backslash is
    // doubled, so that the escaped text tells back exactly what it came from.
    void escaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << u"AT+EGIDT=0,\"Pump 3\""_qs << u"AT+EGIDT=0,\"Pump 3\""_qs;
        QTest::newRow("umlauts, dash, ellipsis, euro") << u"Prüfung – fertig… 5 €"_qs << u"Prüfung – fertig… 5 €"_qs;
        QTest::newRow("beyond U+FFFF, printable") << u"ok \U0001F600"_qs << u"ok \U0001F600"_qs;
        QTest::newRow("a backslash doubled") << u"C:\\temp\\x1b"_qs << u"C:\\\\temp\\\\x1b"_qs;
        QTest::newRow("CR, LF, TAB") << u"a\r\nb\tc"_qs << u"a\\r\\nb\\tc"_qs;
        QTest::newRow("OSC 52 to the clipboard") << u"\x1b]52;c;cm0gLXJm\x07"_qs << u"\\x1b]52;c;cm0gLXJm\\x07"_qs;
        QTest::newRow("screen clear, backspace, DEL") << u"\x1b[2J\b\x7f"_qs << u"\\x1b[2J\\x08\\x7f"_qs;
        QTest::newRow("a NUL cuts nothing") << QString::fromUtf16(u"before\0after", 12) << u"before\\x00after"_qs;
        QTest::newRow("C1: CSI, NEL, OSC") << u"\u009b2J\u0085\u009d"_qs << u"\\u009b2J\\u0085\\u009d"_qs;
        QTest::newRow("bidi override and isolates")
            << u"abc\u202Egsm.exe\u2066x\u2069\u200E"_qs << u"abc\\u202egsm.exe\\u2066x\\u2069\\u200e"_qs;
        QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029"_qs << u"a\\u2028b\\u2029"_qs;
        QTest::newRow("zero-width and byte-order mark") << u"a\u200Bb\uFEFF"_qs << u"a\\u200bb\\ufeff"_qs;
        QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) + u'x' << u"\\ud800x"_qs;
        QTest::newRow("a format character beyond U+FFFF") << u"\U000E0041"_qs << u"\\U000e0041"_qs;
        QTest::newRow("private use and unassigned") << u"\uE000\uFFFF"_qs << u"\\ue000\\uffff"_qs;
    }

    void escaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QString escaped = TerminalText::escaped(text);
        QCOMPARE(escaped, shown);
        QCOMPARE(unescaped(escaped), std::optional<QString>(text));
    }

    // Bytes as the record keeps them: each byte told back exactly, whatever code page it is.
    void escapedBytes()
    {
        const QByteArray bytes("A \\x1b\0\x1b\r\n\t\x7f\x80\x9b\xff", 15);
        const QString shown = TerminalText::escapedBytes(bytes);
        QCOMPARE(shown, u"A \\\\x1b\\x00\\x1b\\r\\n\\t\\x7f\\x80\\x9b\\xff"_qs);
        QCOMPARE(unescaped(shown)->toLatin1(), bytes);
    }

    // JSON that a modem's answer went into: what QJsonDocument leaves as it is (C1 controls,
    // bidi controls, separators) becomes a \u escape, and the document still says the same.
    void shownJson_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("C1") << u"\u009b2J"_qs << QByteArray(R"({"a":"\u009b2J"})");
        QTest::newRow("bidi") << u"x\u202Ey"_qs << QByteArray(R"({"a":"x\u202ey"})");
        QTest::newRow("separator") << u"x\u2028"_qs << QByteArray(R"({"a":"x\u2028"})");
        QTest::newRow("DEL") << u"\x7f"_qs << QByteArray(R"({"a":"\u007f"})");
        QTest::newRow("format character beyond U+FFFF, as two surrogates")
            << u"\U000E0041"_qs << QByteArray(R"({"a":"\udb40\udc41"})");
        QTest::newRow("controls, NUL, quotes and umlauts as JSON has them")
            << QString::fromUtf16(u"\x1b\0\"ä\\", 5) << QByteArray("{\"a\":\"\\u001b\\u0000\\\"\xc3\xa4\\\\\"}");
    }

    void shownJson()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, shown);
        const QJsonObject object{{u"a"_qs, answer}};
        const QByteArray json = TerminalText::shownJson(QJsonDocument(object).toJson(QJsonDocument::Compact));
        QCOMPARE(json, shown);
        QCOMPARE(QJsonDocument::fromJson(json).object(), object);
    }

    // Lines are written whole, in UTF-8, each ended by the only line breaks in the output.
    void writtenLines()
    {
        const QByteArray bytes
            = written({QString::fromUtf16(u"a\0b", 3), u"Größe – \x1b[2J\nforged"_qs, QString(), u"last"_qs});
        QCOMPARE(bytes, QByteArray("a\\x00b\n"
                                   "Gr\xc3\xb6\xc3\x9f"
                                   "e \xe2\x80\x93 \\x1b[2J\\nforged\n\nlast\n"));
        QCOMPARE(TerminalText::linesOf(u"Usage:\n  one\n\n"_qs), QStringList({u"Usage:"_qs, u"  one"_qs, QString()}));
    }
};

QTEST_GUILESS_MAIN(TestTerminalText)
#include "test_terminaltext.moc"
