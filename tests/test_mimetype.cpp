#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The program's MIME type, installed into the system's database as the package does (the system's
// own types with ours beside them, compiled by update-mime-database), wins *.gsm from the audio
// type of the same extension.
class TestMimeType : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_data;

private slots:
    void initTestCase()
    {
        const QString system = u"/usr/share/mime/packages/freedesktop.org.xml"_qs;
        if (!QFile::exists(system))
            QSKIP("the system's MIME database (shared-mime-info) is not installed");
        QVERIFY(m_data.isValid());
        const QString packages = m_data.filePath(u"mime/packages"_qs);
        QVERIFY(QDir().mkpath(packages));
        QVERIFY(QFile::copy(system, packages + u"/freedesktop.org.xml"_qs));
        QVERIFY(QFile::copy(QStringLiteral(PENDRAK_MIME_XML), packages + u"/org.pendrak.Pendrak.xml"_qs));
        // The one place to look, for update-mime-database and for the database when first asked.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_data.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.filePath(u"home"_qs)));
        QProcess update;
        update.start(u"update-mime-database"_qs, {m_data.filePath(u"mime"_qs)});
        QVERIFY(update.waitForFinished(60000));
        QCOMPARE(update.exitCode(), 0);
        QCOMPARE(update.readAllStandardError(), QByteArray()); // no warning about our file
    }

    void gsmFilesAreGsmData_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("comment");
        QTest::newRow("English") << u"en_US"_qs << u"GSM Data"_qs;
        QTest::newRow("German") << u"de_DE"_qs << u"GSM-Daten"_qs;
        QTest::newRow("French") << u"fr_FR"_qs << u"Données GSM"_qs;
        QTest::newRow("Spanish") << u"es_ES"_qs << u"Datos GSM"_qs;
    }

    void gsmFilesAreGsmData()
    {
        QFETCH(QString, locale);
        QFETCH(QString, comment);
        QLocale::setDefault(QLocale(locale));
        const QMimeDatabase database;
        // The audio type is there and claims the extension too: ours wins it by weight.
        QVERIFY(database.mimeTypeForName(u"audio/x-gsm"_qs).globPatterns().contains(u"*.gsm"_qs));
        QStringList candidates; // a tie would leave the choice to each program
        for (const QMimeType &candidate : database.mimeTypesForFileName(u"site.gsm"_qs))
            candidates << candidate.name();
        QCOMPARE(candidates, QStringList{u"application/x-pendrak-gsm"_qs});
        const QMimeType type = database.mimeTypeForFile(u"site.gsm"_qs, QMimeDatabase::MatchExtension);
        QCOMPARE(type.name(), u"application/x-pendrak-gsm"_qs);
        QCOMPARE(type.comment(), comment);
        QVERIFY(type.inherits(u"text/plain"_qs)); // a few lines of text, for any text editor
    }
};

QTEST_GUILESS_MAIN(TestMimeType)
#include "test_mimetype.moc"
