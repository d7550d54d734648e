/*
 * Checks that the tool speaks German, English, French and Spanish in its captions, lists,
 * messages, standard buttons and composed phrases. The window tests set a language, by a click on
 * a flag or through applyLanguage, and read the controls back; the others ask the I18n functions
 * directly. Expected texts come from two sides: the language tables, which shows that the window
 * uses them, and literals in the data rows, which pin what the tables hold. QtTest runs init and
 * cleanup around each test function and data row, so a language set in one window is not carried
 * into the next test.
 */
#include "app/glyphbutton.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "config/toolsettings.h"
#include "genpro/ptymodem.h"
#include "i18n/languages.h"
#include "i18n/phrase.h"
#include "i18n/programtexts.h"
#include "support/windowtest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using I18n::Language;

// QtTest keeps the values of a data column by their metatype; this lets the tests have columns of
// type Language.
Q_DECLARE_METATYPE(I18n::Language)

class TestLanguages : public WindowTest
{
    Q_OBJECT

private:
    // Gives the text a control shows, whatever its class calls it: the title of a group box, the
    // text of a button or of a label. The name must belong to one of these three kinds, as the
    // last cast is used without a test.
    QString caption(const QString &name) const
    {
        QWidget *w = child(name);
        if (auto *g = qobject_cast<QGroupBox *>(w))
            return g->title();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            return b->text();
        return qobject_cast<QLabel *>(w)->text();
    }

private slots:
    void init()
    {
        // The modem is plugged in before the window is opened, because a window that finds no port
        // at its start puts up a message box.
        plugIn();
        openWindow();
    }

    void cleanup() { closeWindow(); }

    // One row for each flag. The literals repeat the tables letter by letter, odd spellings and
    // texts left in English included ("Show SMTP Parameter" in the French and Spanish rows), so a
    // change of wording in a table has to be made here too.
    void flagApplies_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<Language>("language");
        // Texts written out here as the tables give them, accents and spelling included.
        QTest::addColumn<QStringList>("someCaptions"); // setIdentityButton, appendixLabel, fileGroup
        QTest::addColumn<QStringList>("someEntries");  // rows 2, 9, 20, 34
        // Message numbers as messageText takes them, counted from 1: message 5 is messages[4] in
        // the table.
        QTest::addColumn<QStringList>("someMessages"); // 1, 2, 5
        QTest::addColumn<QStringList>("yesNo");        // Qt's own standard buttons
        QTest::newRow("German") << u"germanFlag"_qs << u"deutsch"_qs << Language::German
                                << QStringList{u"Eingabe Gerätename"_qs, u"Anhang"_qs, u"Datei"_qs}
                                << QStringList{u"Überprüfe Gerätename"_qs, u"Eingabe Zieltefonnummer 1"_qs,
                                               u"Eingabe SMS-Text Kanal 1"_qs, u"Zeige SMTP Parameter"_qs}
                                << QStringList{u"Kein RS232 Port, Kommunikation nicht möglich!"_qs,
                                               u"Wirklich löschen?"_qs, u"Rufnummernpeicher"_qs}
                                << QStringList{u"&Ja"_qs, u"&Nein"_qs};
        QTest::newRow("English") << u"englishFlag"_qs << u"english"_qs << Language::English
                                 << QStringList{u"Set Identity"_qs, u"Appendix"_qs, u"File"_qs}
                                 << QStringList{u"Check idendity"_qs, u"Set destination number 1"_qs,
                                                u"Set SMS-message channel 1"_qs, u"Show SMTP Parameter"_qs}
                                 << QStringList{u"No RS232 Port, communication not possible!"_qs, u"Really delete?"_qs,
                                                u"Destination number"_qs}
                                 << QStringList{u"&Yes"_qs, u"&No"_qs};
        QTest::newRow("French") << u"frenchFlag"_qs << u"français"_qs << Language::French
                                << QStringList{u"Saisie de l´identifiant"_qs, u"Appendix"_qs, u"Fichier"_qs}
                                << QStringList{u"Vérification de l´identifiant"_qs, u"Saisie numéro destinataire 1"_qs,
                                               u"Saisie message entrée 1"_qs, u"Show SMTP Parameter"_qs}
                                << QStringList{u"Pas de port RS232 détecté, Communication impossible!"_qs,
                                               u"Voulez vous vraiment supprimer?"_qs, u"Saisir numéro destinataire"_qs}
                                << QStringList{u"&Oui"_qs, u"&Non"_qs};
        QTest::newRow("Spanish") << u"spanishFlag"_qs << u"español"_qs << Language::Spanish
                                 << QStringList{u"Entrada de la clave de idendificación"_qs, u"Apendice"_qs,
                                                u"Fichero"_qs}
                                 << QStringList{u"Verificar de la clave de idendificación"_qs,
                                                u"Configurar número del 1. destinatario"_qs,
                                                u"Configurar mansaje SMS entrada 1"_qs, u"Show SMTP Parameter"_qs}
                                 << QStringList{u"Puerto RS232 no se encuendra, comunicación imposible!"_qs,
                                                u"¿Desea borrar?"_qs, u"memoria de números de llamadas"_qs}
                                 << QStringList{u"&Sí"_qs, u"&No"_qs};
    }

    // Clicks a flag and compares what the window shows twice: first with the whole table of that
    // language, then with the few texts written out in the row. The first part alone would pass
    // with a wrong table, the second alone would miss a control that was left out.
    void flagApplies()
    {
        QFETCH(QString, flag);
        QFETCH(QString, hint);
        QFETCH(Language, language);
        QFETCH(QStringList, someCaptions);
        QFETCH(QStringList, someEntries);
        QFETCH(QStringList, someMessages);
        QFETCH(QStringList, yesNo);

        // Start from another language so that every text really changes.
        QTest::mouseClick(child(language == Language::German ? u"spanishFlag"_qs : u"germanFlag"_qs), Qt::LeftButton);
        QWidget *picture = child(flag);
        QCOMPARE(picture->toolTip(), hint);
        QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(picture, Qt::LeftButton);
        QCOMPARE(window->language(), language);

        // Each caption in the table names its control, so a caption added to the table is checked
        // here without a new line; a control that is missing from the table is not noticed by this
        // loop.
        const I18n::LanguageTable &table = I18n::languageTable(language);
        for (const I18n::Caption &c : table.captions)
            QCOMPARE(caption(I18n::text(c.control)), I18n::text(c.text));
        auto *parameters = child<QComboBox>(u"parameterList"_qs);
        // The number of entries is the same in the four languages. The loop below relies on it,
        // with rows 0 to 40 in the list matching the same positions in the table.
        QCOMPARE(parameters->count(), 41);
        for (int row = 0; row < 41; ++row)
            QCOMPARE(parameters->itemText(row), I18n::text(table.parameters[row]));
        for (int n = 1; n <= 8; ++n)
            QCOMPARE(window->messageText(n), I18n::text(table.messages[n - 1]));

        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(
            (QStringList{caption(u"setIdentityButton"_qs), caption(u"appendixLabel"_qs), caption(u"fileGroup"_qs)}),
            someCaptions);
        QCOMPARE((QStringList{parameters->itemText(2), parameters->itemText(9), parameters->itemText(20),
                              parameters->itemText(34)}),
                 someEntries);
        QCOMPARE((QStringList{window->messageText(1), window->messageText(2), window->messageText(5)}), someMessages);
        // The expert panel and the steps panel take the same place in the window and must carry
        // the same title.
        QCOMPARE(caption(u"expertGroup"_qs), caption(u"stepsGroup"_qs));
        QCOMPARE(window->windowTitle(), u"ZADEze"_qs); // the caption does not follow the language
        QCOMPARE(child<QLabel>(u"productLabel"_qs)->text(), u"Pendrak V1.2"_qs);

        // The boxes' standard buttons speak the same language as the tool's own texts.
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        // The box is never shown: its buttons have their texts as soon as it is built. It is built
        // after the click on the flag, so it gets the texts of the language just set.
        QCOMPARE((QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()}), yesNo);
    }

    // The texts the program adds beyond the window's tables are in every language: none is left
    // in English where another language is set, and each keeps its placeholders.
    void programTextsAreTranslated_data()
    {
        // English has no row, being the text the others are compared with.
        QTest::addColumn<Language>("language");
        QTest::newRow("German") << Language::German;
        QTest::newRow("French") << Language::French;
        QTest::newRow("Spanish") << Language::Spanish;
    }

    // Goes through the program's texts by number up to Count, so an entry added before Count is
    // checked in the three languages without a change here.
    void programTextsAreTranslated()
    {
        QFETCH(Language, language);
        // Matches one digit after the percent sign, %1 to %9, the form the phrases use for their
        // arguments.
        static const QRegularExpression placeholder(u"%[1-9]"_qs);
        static const QRegularExpression letter(u"\\p{L}"_qs);
        for (int i = 0; i < int(I18n::ProgramText::Count); ++i) {
            const auto which = I18n::ProgramText(i);
            const QString english = I18n::programText(Language::English, which);
            const QString translated = I18n::programText(language, which);
            // Only texts without words ("%1: %2") may read the same.
            const bool hasWords = QString(english).remove(placeholder).contains(letter);
            // With the placeholders taken out, "%1: %2" leaves ": ", which has no letter, so a
            // translation may equal it. A text with at least one letter must differ from the
            // English one, and an empty translation fails in either case.
            QVERIFY2(!translated.isEmpty() && (translated != english || !hasWords), qPrintable(english));
            QStringList wanted, got;
            for (const auto &m : placeholder.globalMatch(english))
                wanted << m.captured();
            for (const auto &m : placeholder.globalMatch(translated))
                got << m.captured();
            // Only the set of placeholders counts. A translation may put them in another order or
            // repeat one: "%2 %1 %1" and "%1 %2" both come down to %1, %2. A missing or an
            // additional number makes the lists differ.
            wanted.removeDuplicates();
            got.removeDuplicates();
            wanted.sort();
            got.sort();
            QVERIFY2(got == wanted, qPrintable(english + u" | "_qs + translated));
        }
    }

    // Arguments go in as they stand (a file named "%2.gsm" stays so) and nested phrases follow the
    // language of the whole.
    void phrasesAreFilledInOncePerLanguage()
    {
        using I18n::ProgramText;
        using I18n::Phrase;
        // The outer text has one argument, itself a phrase with two: the file's name and the
        // reason. If the name were put in first and the result searched again, the "%2" in it
        // would be taken for the second placeholder and replaced by the reason.
        const Phrase saveFailed(
            ProgramText::CannotSave,
            {Phrase(ProgramText::FileAndReason, {u"/sites/%2.gsm"_qs, Phrase(ProgramText::NotRegularFile)})});
        QCOMPARE(saveFailed.in(Language::English), u"Cannot save \"/sites/%2.gsm\": not a regular file"_qs);
        // The same object is asked for a second language. The inner reason changes too, so a
        // phrase holds which texts it is made of and not a finished string.
        QCOMPARE(saveFailed.in(Language::German),
                 u"Speichern nicht möglich: \"/sites/%2.gsm\": keine gewöhnliche Datei"_qs);
        // A phrase made from a plain string has no arguments and no translation, and its "%1"
        // stays as it is.
        QCOMPARE(Phrase(u"100%1"_qs).in(Language::French), u"100%1"_qs);
        QVERIFY(Phrase().isEmpty() && Phrase().in(Language::Spanish).isEmpty());
    }

    // The settings box at start speaks the window's language, its findings too.
    void settingsBoxSpeaksTheWindowsLanguage()
    {
        // The letter in the value breaks the rule of four digits and gives one problem. The path
        // is passed along because the finding names the file in which the value stands.
        const ToolSettings settings = ToolSettings::fromValues({{u"commands/smsAccessCode"_qs, u"12a4"_qs}},
                                                               u"/home/tech/.config/pendrak/pendrak.ini"_qs);
        // Taking the records also empties them, so the count below is that of the settings box
        // alone.
        MessageBox::takeRecords();
        // Has to be set before the box is asked for, as no user is there to answer it.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // The language is an argument of the call; the window behind the box has not been switched
        // to French.
        MessageBox::settingsWarning(window.get(), settings.problems, Language::French);
        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, u"Les réglages demandent votre attention :"_qs);
        QCOMPARE(boxes[0].informativeText,
                 u"commands/smsAccessCode dans /home/tech/.config/pendrak/pendrak.ini doit "
                 u"comporter quatre chiffres ; les commandes qui le portent ne sont pas envoyées."_qs);
    }

    void everyCaptionFits_data()
    {
        QTest::addColumn<Language>("language");
        QTest::newRow("German") << Language::German;
        QTest::newRow("English") << Language::English;
        QTest::newRow("French") << Language::French;
        QTest::newRow("Spanish") << Language::Spanish;
    }

    // Measures each caption of the table in the font its control really uses and compares it with
    // the width the control offers. How much is needed besides the text depends on the kind of
    // control, hence the branches; their order matters, as the step buttons with their own caption
    // area must be caught first.
    void everyCaptionFits()
    {
        QFETCH(Language, language);
        window->applyLanguage(language);
        for (const I18n::Caption &c : I18n::languageTable(language).captions) {
            QWidget *w = child(I18n::text(c.control));
            const QString text = I18n::text(c.text);
            int needed = 0;
            int room = w->width();
            if (auto *step = qobject_cast<GlyphButton *>(w); step && step->margin() >= 0) {
                needed = QFontMetrics(step->captionFont()).horizontalAdvance(text);
                room = step->captionRect().width();
                // A caption that is too long could be made to fit by an ever smaller font; this is
                // the limit for that.
                QVERIFY(step->captionFont().pointSizeF() >= 6.5);
            } else if (auto *button = qobject_cast<QPushButton *>(w)) {
                // Text, icon and 12 px around them: a button 100 px wide with a 16 px icon has 72
                // px left for its caption.
                needed = button->fontMetrics().horizontalAdvance(text) + button->iconSize().width() + 12;
            } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
                needed = group->fontMetrics().horizontalAdvance(text) + 8;
            } else {
                // Other controls, labels among them, tell the width they need through their size
                // hint.
                needed = w->sizeHint().width();
            }
            QVERIFY2(needed <= room,
                     qPrintable(u"%1 \"%2\" needs %3 px, has %4"_qs.arg(w->objectName(), text).arg(needed).arg(room)));
            // Grown controls stay inside the frame.
            QVERIFY(w->mapTo(window.get(), QPoint(w->width(), 0)).x() <= 537);
        }
    }

    // The texts go into a set, in which equal ones fall together, so four entries mean that no two
    // languages share a text. One of the four could still be empty, which the last line rules out.
    void everyLanguageCanSayTheConnectionIsLost()
    {
        QSet<QString> texts;
        for (Language l : {Language::German, Language::English, Language::French, Language::Spanish})
            texts.insert(I18n::text(I18n::languageTable(l).connectionLost));
        QCOMPARE(texts.size(), 4);
        QVERIFY(!texts.contains(QString()));
    }

    void switchingClearsTheSelectionAndKeepsTheFields()
    {
        // The parameter list lies on the expert panel, which is hidden until this switch is used.
        QTest::mouseClick(child(u"expertModeBox"_qs), Qt::LeftButton);
        auto *parameters = child<QComboBox>(u"parameterList"_qs);
        pickEntry(parameters, 9);
        // Replaces the value the pick has put there, so a field filled again from the table would
        // be noticed.
        child<QLineEdit>(u"userValueField"_qs)->setText(u"0171"_qs);
        QTest::mouseClick(child(u"frenchFlag"_qs), Qt::LeftButton);
        // The entries are in another language now and none is selected, but the command picked
        // before stays in the fields, ready to be sent.
        QCOMPARE(parameters->currentIndex(), -1);
        QCOMPARE(parameters->currentText(), QString());
        QCOMPARE(child<QLineEdit>(u"commandField"_qs)->text(), u"AT+EGPHN=1,\""_qs);
        QCOMPARE(child<QLineEdit>(u"userValueField"_qs)->text(), u"0171"_qs);
        QCOMPARE(child<QLineEdit>(u"appendixField"_qs)->text(), u"\",1"_qs);
    }

    // Only the language part of a locale counts, not the country: de_AT gives German as de_DE
    // does. A language outside the four, and the C locale, give English.
    void startLanguageFollowsTheSystem_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Language>("language");
        QTest::newRow("de_DE") << u"de_DE"_qs << Language::German;
        QTest::newRow("de_AT") << u"de_AT"_qs << Language::German;
        QTest::newRow("en_GB") << u"en_GB"_qs << Language::English;
        QTest::newRow("fr_CA") << u"fr_CA"_qs << Language::French;
        QTest::newRow("es_MX") << u"es_MX"_qs << Language::Spanish;
        QTest::newRow("ja_JP: none of the four") << u"ja_JP"_qs << Language::English;
        QTest::newRow("C") << u"C"_qs << Language::English;
    }

    void startLanguageFollowsTheSystem()
    {
        QFETCH(QString, locale);
        QFETCH(Language, language);
        // The locale is passed in, so the result does not depend on the system the test runs on.
        QCOMPARE(I18n::startLanguage(QLocale(locale)), language);
    }

    // Run by ctest under several LANG settings, with the language expected named in the environment.
    void startsInTheSystemLanguage()
    {
        // Without the variable English is expected, so a run by hand on a German system needs it
        // set to "German". Any other value expects the caption "Connect".
        const QString expected = qEnvironmentVariable("PENDRAK_EXPECTED_LANGUAGE", u"English"_qs);
        const QString connect = caption(u"connectButton"_qs);
        if (expected == u"German")
            QCOMPARE(connect, u"Verbinden"_qs);
        else
            QCOMPARE(connect, u"Connect"_qs);
        QCOMPARE(child<QComboBox>(u"parameterList"_qs)->count(), 41);
        QVERIFY(!window->messageText(1).isEmpty());
    }
};

// Creates the QApplication that the widgets need, then runs the tests.
QTEST_MAIN(TestLanguages)
#include "test_languages.moc"
