/*
 * Checks the Windows-1252 codec in both directions, without an application object. One test sends
 * all 256 byte values through decode and encode, a table of pairs pins both directions, and a
 * second table covers encoding alone, because a question mark cannot be decoded back to the
 * character it replaced.
 */
#include "i18n/cp1252.h"

#include <QtTest>

class TestCodec : public QObject
{
    Q_OBJECT

private slots:
    void everyByteSurvivesDecodeAndEncode()
    {
        QByteArray all;
        // An int counter can reach 256 and end the loop; an 8-bit one would wrap first.
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = Cp1252::decode(all);
        // One UTF-16 unit per byte: undefined bytes must neither vanish nor merge.
        QCOMPARE(text.size(), 256);
        QCOMPARE(Cp1252::encode(text), all);
    }

    void characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("AT+EGPHN=1,\"0171\"") << QByteArray("AT+EGPHN=1,\"0171\"");
        QTest::newRow("latin-1 letters") << QStringLiteral("éüñ¿´") << QByteArray("\xE9\xFC\xF1\xBF\xB4");
        QTest::newRow("euro and quotes") << QString::fromUtf16(u"€‚„“”") << QByteArray("\x80\x82\x84\x93\x94");
        QTest::newRow("undefined bytes as C1")
            << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D") << QByteArray("\x81\x8D\x8F\x90\x9D");
    }

    void characters()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Cp1252::encode(text), bytes);
        QCOMPARE(Cp1252::decode(bytes), text);
    }

    void charactersOutsideTheCodePageBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cyrillic") << QString::fromUtf16(u"Ж1") << QByteArray("?1");
        QTest::newRow("C1 control without a place") << QString::fromUtf16(u"\u0080") << QByteArray("?");
        QTest::newRow("outside the BMP counts once") << QString::fromUtf16(u"a\U0001F600b") << QByteArray("a?b");
    }

    void charactersOutsideTheCodePageBecomeQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Cp1252::encode(text), bytes);
    }
};

QTEST_APPLESS_MAIN(TestCodec)
#include "test_codec.moc"
