// Secrets masked in what a modem sends, however its bytes are split into reads.
#include "modem/secretmask.h"

#include <QtTest>

#include <memory>

using Modem::SecretMask;

// Qt Test runs each test once per row of its _data function. Expected text has one star for each
// byte of a secret, so masking keeps the length. Bytes held back stay in the SecretMask between
// calls, so each run builds a fresh one.
class TestSecretMask : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the split, the pieces handed out make the same masked text, no byte handed out is
    // one that a later byte shows to be a secret's, and at the end only a tail that could still
    // begin a secret is held back.
    void everySplitGivesTheSameMaskedText_data()
    {
        QTest::addColumn<QByteArrayList>("secrets");
        QTest::addColumn<QByteArray>("received");
        // This is all the output joined, the flush included, so heldAtEnd must be the end of it.
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<QByteArray>("heldAtEnd"); // what the flush gives
        QTest::newRow("the access code in its echo")
            << QByteArrayList{"8170"} << QByteArray("AT+EGFM=1,\"SMS_CONTROL\",\"8170\"\r\r\nOK\r\n")
            << QByteArray("AT+EGFM=1,\"SMS_CONTROL\",\"****\"\r\r\nOK\r\n") << QByteArray();
        QTest::newRow("two secrets") << QByteArrayList{"8170", "908172"} << QByteArray("908172 and 8170")
                                     << QByteArray("****** and ****") << QByteArray();
        QTest::newRow("a secret twice in a row")
            << QByteArrayList{"8170"} << QByteArray("81708170\r\n") << QByteArray("********\r\n") << QByteArray();
        QTest::newRow("a near miss is shown as it came") << QByteArrayList{"8170"} << QByteArray("8175 8171 817\r\n")
                                                         << QByteArray("8175 8171 817\r\n") << QByteArray();
        QTest::newRow("a near miss at the end waits for the flush")
            << QByteArrayList{"8170"} << QByteArray("+EGFM: 817") << QByteArray("+EGFM: 817") << QByteArray("817");
        // aa occurs at bytes 0 and 1. Both occurrences count, so three bytes are masked, not two.
        QTest::newRow("overlapping occurrences of one secret")
            << QByteArrayList{"aa"} << QByteArray("aaab") << QByteArray("***b") << QByteArray();
        // Once the third a arrives, a match can only start at byte 1, so the first a is released
        // as it is and the search goes on from there.
        QTest::newRow("a secret whose start repeats")
            << QByteArrayList{"aab"} << QByteArray("aaab") << QByteArray("a***") << QByteArray();
        QTest::newRow("two secrets overlapping")
            << QByteArrayList{"8170", "7012"} << QByteArray("x817012y") << QByteArray("x******y") << QByteArray();
        // The last 81 is a whole secret and also the start of 8170. It waits, but the flush gives
        // it as stars.
        QTest::newRow("one secret the start of another") << QByteArrayList{"81", "8170"} << QByteArray("8170 8199 81")
                                                         << QByteArray("**** **99 **") << QByteArray("**");
        // The secret includes the quotes and comma around the code, so eight bytes become stars.
        QTest::newRow("the part of a line that holds the access code")
            << QByteArrayList{"\",\"8170\""} << QByteArray("AT+EGFM=1,\"SMS_CONTROL\",\"8170\"\r")
            << QByteArray("AT+EGFM=1,\"SMS_CONTROL********\r") << QByteArray();
        QTest::newRow("no secrets") << QByteArrayList{} << QByteArray("ATI\r\r\nOK\r\n")
                                    << QByteArray("ATI\r\r\nOK\r\n") << QByteArray();
        // An empty string would match at every position; it must neither mask nor hold back a
        // byte.
        QTest::newRow("an empty secret masks nothing")
            << QByteArrayList{""} << QByteArray("AT") << QByteArray("AT") << QByteArray();
    }

    void everySplitGivesTheSameMaskedText()
    {
        QFETCH(QByteArrayList, secrets);
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, shown);
        QFETCH(QByteArray, heldAtEnd);
        // Split 0 and split size() leave one piece empty, so feeding nothing is covered too.
        for (qsizetype split = 0; split <= received.size(); ++split) {
            SecretMask mask(secrets);
            const QByteArray first = mask.feed(received.left(split));
            const QByteArray second = mask.feed(received.mid(split));
            const QByteArray rest = mask.flush();
            // The joined text alone would not show that too much was held back; comparing the rest
            // does.
            if (first + second + rest != shown || rest != heldAtEnd) {
                // toString() allocates with new[], so the caller must free the result; the bars
                // show where the pieces met.
                const std::unique_ptr<char[]> pieces(QTest::toString(first + '|' + second + '|' + rest));
                QFAIL(("split at " + QByteArray::number(split) + " gave " + pieces.get()).constData());
            }
            // flush() must empty the mask, or the same tail would come out twice.
            QVERIFY(mask.flush().isEmpty());
        }
    }

    // In one piece: what is shown at once and what waits for the next piece or the flush.
    void onlyASecretsPossibleBeginningWaits_data()
    {
        QTest::addColumn<QByteArrayList>("secrets");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<QByteArray>("flushed");
        QTest::newRow("a tail that may begin the secret")
            << QByteArrayList{"8170"} << QByteArray("AT81") << QByteArray("AT") << QByteArray("81");
        QTest::newRow("a tail that begins no secret")
            << QByteArrayList{"8170"} << QByteArray("AT9") << QByteArray("AT9") << QByteArray();
        QTest::newRow("a whole secret at the end")
            << QByteArrayList{"8170"} << QByteArray("AT8170") << QByteArray("AT****") << QByteArray();
        // Bytes 1 and 2 are a match, so the last a is known to be secret, yet it may also begin
        // another aa: it waits and comes out as a star.
        QTest::newRow("a masked tail that may go on")
            << QByteArrayList{"aa"} << QByteArray("aaa") << QByteArray("**") << QByteArray("*");
        QTest::newRow("a whole secret that may begin a longer one")
            << QByteArrayList{"81", "8170"} << QByteArray("x81") << QByteArray("x") << QByteArray("**");
    }

    void onlyASecretsPossibleBeginningWaits()
    {
        QFETCH(QByteArrayList, secrets);
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, now);
        QFETCH(QByteArray, flushed);
        SecretMask mask(secrets);
        QCOMPARE(mask.feed(received), now);
        QCOMPARE(mask.flush(), flushed);
    }

    // A secret added while a tail is held back masks that tail too when the rest comes.
    void aSecretAddedLaterCoversWhatIsHeld()
    {
        SecretMask mask({"8170"});
        QCOMPARE(mask.feed("PW=\"81"), QByteArray("PW=\""));
        mask.add("819");
        // The held 81 and this 9 complete 819, which was not yet a secret when 81 came. Matching
        // the new bytes alone would let 81 out in plain.
        QCOMPARE(mask.feed("9\""), QByteArray("***\""));
        QCOMPARE(mask.flush(), QByteArray());
    }
};

QTEST_APPLESS_MAIN(TestSecretMask)
#include "test_secretmask.moc"
