// The main window's dialogs: the .gsm file dialogs, saving the answers, recording the session, and
// the four entry dialogs of the simple mode.
#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/glyphbutton.h"
#include "app/identitydialog.h"
#include "app/messagebox.h"
#include "app/phonenumberdialog.h"
#include "app/sessionrecorder.h"
#include "app/smstextdialog.h"
#include "app/stepverdicts.h"
#include "config/configfile.h"
#include "config/filesystem.h"
#include "modem/modemtypes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

using namespace I18n;

// --- configuration file ------------------------------------------------------------------------

namespace {

// The .gsm file dialogs, made on first use so that start-up stays quick.
QFileDialog *gsmFileDialog(QFileDialog *&dialog, QWidget *parent, const char16_t *name, QFileDialog::AcceptMode mode)
{
    if (!dialog) {
        dialog = new QFileDialog(parent);
        dialog->setObjectName(QString::fromUtf16(name));
        dialog->setAcceptMode(mode);
        dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog->setNameFilter(QStringLiteral("GSM Data (*.gsm)"));
        dialog->setDefaultSuffix(QStringLiteral("gsm"));
    }
    return dialog;
}

// A dialog that asks where to write what the window keeps of the modem's answers, made on first use.
QFileDialog *answersFileDialog(QFileDialog *&dialog, QWidget *parent, const QString &name, const QString &suffix)
{
    if (!dialog) {
        dialog = new QFileDialog(parent);
        dialog->setObjectName(name);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix(suffix);
    }
    return dialog;
}

// The file the user confirmed, or nothing.
QString chosenFile(QFileDialog *dialog)
{
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

} // namespace

void MainWindow::onLoadClicked()
{
    QFileDialog *dialog = gsmFileDialog(m_openDialog, this, u"openDialog", QFileDialog::AcceptOpen);
    dialog->setDirectory(startFolder());
    const QString file = chosenFile(dialog);
    if (!file.isEmpty())
        loadFile(file);
}

void MainWindow::onSaveClicked()
{
    QFileDialog *dialog = gsmFileDialog(m_saveDialog, this, u"saveDialog", QFileDialog::AcceptSave);
    dialog->setDirectory(startFolder());
    const QString file = chosenFile(dialog);
    if (!file.isEmpty())
        saveFile(file);
}

void MainWindow::loadFile(const QString &fileName)
{
    I18n::Phrase error;
    QByteArray sha256;
    const std::optional<ConfigurationSet> loaded = ConfigFile::load(fileName, &error, &sha256);
    if (!loaded) {
        showFileError(I18n::Phrase(I18n::ProgramText::CannotRead, {error}).in(m_language));
        return;
    }
    m_set = *loaded;
    m_recorder->setLoadedFile(fileName, sha256, m_set);
    Modem::storeLoadedSet(m_table, m_modemType, m_set);
    m_dataLoaded = true;
    enableSequenceButtons();
    rememberFolderOf(fileName);
}

void MainWindow::saveFile(const QString &fileName)
{
    I18n::Phrase error;
    if (!ConfigFile::save(fileName, m_set, &error)) {
        showFileError(I18n::Phrase(I18n::ProgramText::CannotSave, {error}).in(m_language));
        return;
    }
    rememberFolderOf(fileName);
}

// The file dialogs start where the last file was loaded or saved (remembered, so also after a
// restart) while that is still a folder, else in the user's home, never in the folder the program
// was started from.
QString MainWindow::startFolder() const
{
    const QString &last = m_remembered.lastFolder;
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void MainWindow::rememberFolderOf(const QString &fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (folder == m_remembered.lastFolder)
        return;
    m_remembered.lastFolder = folder;
    // Where it cannot be kept, the folder is remembered for this run only: nothing to trouble the
    // technician with in the middle of their work.
    if (!m_statePath.isEmpty())
        RememberedState::store(m_statePath, m_remembered, nullptr);
}

void MainWindow::showFileError(const QString &message) { MessageBox::fileError(this, message); }

// --- the answers ------------------------------------------------------------------------------

// The display's own menu (Copy, Select All), in the window's language as Qt translates it, and
// under it the entries that empty the display, save what it shows, and record the session from
// now on (while connected) or stop recording it.
void MainWindow::showAnswerMenu(const QPoint &position)
{
    const std::unique_ptr<QMenu> menu(ui->answerDisplay->createStandardContextMenu(position));
    menu->addSeparator();
    menu->addAction(m_clearAnswersAction);
    QAction *save = menu->addAction(programText(m_language, ProgramText::SaveAnswers));
    save->setObjectName(QStringLiteral("saveAnswersAction"));
    connect(save, &QAction::triggered, this, &MainWindow::onSaveAnswersClicked);
    const bool recording = m_recorder->isRecording();
    QAction *record
        = menu->addAction(programText(m_language, recording ? ProgramText::StopRecording : ProgramText::RecordSession));
    record->setObjectName(QStringLiteral("recordSessionAction"));
    record->setEnabled(recording || ui->disconnectButton->isEnabled());
    connect(record, &QAction::triggered, this, &MainWindow::onRecordSessionClicked);
    // A scroll area reports the position on its viewport.
    menu->exec(ui->answerDisplay->viewport()->mapToGlobal(position));
}

void MainWindow::clearAnswers() { m_answers->clear(); }

void MainWindow::onSaveAnswersClicked()
{
    answersFileDialog(m_answersDialog, this, QStringLiteral("saveAnswersDialog"), QStringLiteral("txt"));
    m_answersDialog->setNameFilter(programText(m_language, ProgramText::TextFiles));
    m_answersDialog->setDirectory(startFolder());
    const QString file = chosenFile(m_answersDialog);
    if (!file.isEmpty())
        saveAnswers(file);
}

// The answers go where the user chose, but the folder the .gsm dialogs start in stays theirs. They
// are the user's alone: a modem may say more than the display knows to mask.
void MainWindow::saveAnswers(const QString &fileName)
{
    I18n::Phrase reason;
    if (!FileSystem::replaceFile(fileName, m_answers->text().toUtf8(), &reason, FileSystem::Access::OwnerOnly))
        showFileError(I18n::Phrase(ProgramText::CannotSave, {I18n::Phrase(ProgramText::FileAndReason, {fileName, reason})})
                          .in(m_language));
}

// The record is appended to, so an existing file is no question of replacing it.
void MainWindow::onRecordSessionClicked()
{
    if (m_recorder->isRecording()) {
        m_recorder->end(SessionRecorder::End::Stopped);
        return;
    }
    answersFileDialog(m_recordDialog, this, QStringLiteral("recordSessionDialog"), QStringLiteral("log"))
        ->setOption(QFileDialog::DontConfirmOverwrite);
    m_recordDialog->setNameFilter(programText(m_language, ProgramText::RecordFiles));
    m_recordDialog->setDirectory(startFolder());
    const QString file = chosenFile(m_recordDialog);
    // The line may have gone while the dialog was open.
    if (file.isEmpty() || !ui->disconnectButton->isEnabled())
        return;
    I18n::Phrase error;
    if (!m_recorder->start(file, ui->portList->currentText(), Modem::modemTypeName(m_modemType).section(u' ', -1),
                           Modem::baudRate(m_baudIndex), &error))
        showFileError(error.in(m_language));
}

// --- entry dialogs -----------------------------------------------------------------------------

// The secondary windows are made when first opened, which start-up need not wait for, and then
// live as long as the main window: each keeps what it was left showing.
PhoneNumberDialog *MainWindow::phoneDialog()
{
    if (!m_phoneDialog)
        m_phoneDialog = new PhoneNumberDialog(m_set, this);
    return m_phoneDialog;
}

SmsTextDialog *MainWindow::smsDialog()
{
    if (!m_smsDialog)
        m_smsDialog = new SmsTextDialog(m_set, this);
    return m_smsDialog;
}

IdentityDialog *MainWindow::identityDialog()
{
    if (!m_identityDialog)
        m_identityDialog = new IdentityDialog(this);
    return m_identityDialog;
}

// The entry dialogs, like the file dialogs, run application-modal (exec): while one is open the
// main window takes no click, so no sequence starts under it, and while a sequence runs the
// buttons that open them are greyed. A dialog never sends or changes the set during a run.
void MainWindow::onSetPhoneNumbersClicked()
{
    PhoneNumberDialog *dialog = phoneDialog();
    dialog->numberField()->setEnabled(true);
    dialog->setCaptions(messageText(InputCaption), messageText(DestinationNumberCaption), messageText(SendCaption),
                        messageText(CancelCaption));
    dialog->openOnFirstSlot();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const int slot = dialog->selectedSlot();
    const QString number = withoutBlanks(dialog->fieldValue());
    m_set.phoneNumber(slot) = number;
    sendFromDialog(Modem::phoneNumberSend(m_table, m_modemType, slot, number), ui->setPhoneNumbersButton);
}

void MainWindow::onDeletePhoneNumbersClicked()
{
    PhoneNumberDialog *dialog = phoneDialog();
    dialog->openOnFirstSlot();
    dialog->numberField()->setEnabled(false); // stays so until "Set phone numbers" opens it
    dialog->setCaptions(messageText(DeleteCaption), messageText(DestinationNumberCaption), messageText(SendCaption),
                        messageText(CancelCaption));
    if (dialog->exec() != QDialog::Accepted)
        return;
    if (!MessageBox::confirmDelete(nullptr, messageText(ReallyDeleteMessage)))
        return;
    const int slot = dialog->selectedSlot();
    m_set.phoneNumber(slot).clear();
    sendFromDialog(Modem::deletePhoneNumberSend(m_table, m_modemType, slot), ui->deletePhoneNumbersButton);
}

void MainWindow::onSetIdentityClicked()
{
    IdentityDialog *dialog = identityDialog();
    dialog->setCaptions(messageText(InputCaption), messageText(SendCaption), messageText(CancelCaption));
    dialog->load(m_set.identity);
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QString identity = dialog->identity();
    sendFromDialog(Modem::identitySend(m_table, m_modemType, identity), ui->setIdentityButton);
    m_set.identity = identity;
}

void MainWindow::onSetSmsTextClicked()
{
    SmsTextDialog *dialog = smsDialog();
    dialog->openOnFirstSlot();
    dialog->setCaptions(messageText(InputCaption), messageText(SmsChannelCaption), messageText(SendCaption),
                        messageText(CancelCaption));
    if (dialog->exec() != QDialog::Accepted)
        return;
    const int channel = dialog->selectedSlot();
    sendFromDialog(Modem::smsTextSend(m_table, m_modemType, channel, dialog->text()), ui->setSmsTextButton);
}

// The common end of the dialogs: the row selected in the parameter list (by the program, so no
// pick handler runs), its fields filled with the value, sent, and the button marked done.
void MainWindow::sendFromDialog(const Modem::Send &send, GlyphButton *button)
{
    ui->parameterList->setCurrentIndex(send.row);
    fillCommandFields(send);
    const std::array<GlyphButton *, 5> steps = stepButtons();
    m_verdicts->stepBegins();
    m_answers->showEnd();
    if (sendCommandFields())
        m_verdicts->stepCarriedOut(int(std::ranges::find(steps, button) - steps.begin()));
}
