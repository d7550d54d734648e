// Window captions as the window system shows them, read back from it (showntitle_*.cpp).
#include "support/showntitle.h"
#include "support/windowtest.h"

#include <QDialog>
#include <QGuiApplication>

namespace {

// Reads the title of the modal window that the next action opens, once the window system shows it.
NextModal readNextModalTitle(const QString &expected, QString &title)
{
    return NextModal([expected, &title](QWidget *modal) {
        if (QTest::qWaitForWindowExposed(modal))
            (void)QTest::qWaitFor([&] { return shownTitle(modal) == expected; }, 5000);
        title = shownTitle(modal);
    });
}

} // namespace

class TestTitles : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString why = shownTitleUnavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        MessageBox::setFallbackAnswer(std::nullopt); // the boxes show for real here
        // The desktop name is set as the program sets it; it must not reach the captions.
        QGuiApplication::setApplicationName(u"pendrak"_qs);
        QGuiApplication::setDesktopFileName(u"org.pendrak.Pendrak"_qs);
    }

    void init()
    {
        plugIn();
        openWindow();
    }

    void cleanup() { closeWindow(); }

    void mainWindowAndDialogs()
    {
        QTRY_COMPARE(shownTitle(window.get()), u"ZADEze"_qs);
        connectAs(Modem::GenPro25e);
        QTRY_COMPARE(shownTitle(window.get()), u"ZADEze connected"_qs);

        QTest::mouseClick(child("infoButton"), Qt::LeftButton);
        auto *info = window->findChild<QDialog *>(u"InfoWindow"_qs);
        QVERIFY(QTest::qWaitForWindowExposed(info));
        QTRY_COMPARE(shownTitle(info), u"Info"_qs);
        info->close();

        QString phoneTitle;
        const NextModal phone = readNextModalTitle(u"Input"_qs, phoneTitle);
        QTest::mouseClick(child("setPhoneNumbersButton"), Qt::LeftButton);
        QCOMPARE(phoneTitle, u"Input"_qs);
    }

    void messageBoxes()
    {
        QString boxTitle;
        const NextModal box = readNextModalTitle(u"ERROR"_qs, boxTitle);
        child<QComboBox>("portList")->setEditText(u"/dev/typed-by-hand"_qs);
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        QCOMPARE(boxTitle, u"ERROR"_qs);
        MessageBox::takeRecords();
    }
};

QTEST_MAIN(TestTitles)
#include "test_titles.moc"
