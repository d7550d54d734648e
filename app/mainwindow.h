#pragma once

#include "app/answerdisplay.h"
#include "app/qttranslations.h"
#include "app/sequencerunner.h"
#include "config/rememberedstate.h"
#include "config/toolsettings.h"
#include "i18n/languages.h"
#include "link/modemlink.h"
#include "modem/commandtable.h"
#include "modem/configurationset.h"
#include "modem/modemtypes.h"
#include "modem/schedules.h"
#include "modem/secretmask.h"
#include "modem/sends.h"
#include "modem/sentlines.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class DemoModem;
class GlyphButton;
class SessionRecorder;
class StepVerdicts;
class SingleLineValidator;
class IdentityDialog;
class InfoWindow;
class PhoneNumberDialog;
class SmsTextDialog;
class QAction;
class QComboBox;
class QFileDialog;
class QTimer;

namespace Ui {
class MainWindow;
}

// The main window: connection panel, modem type, simple-mode steps and the expert panel.
class MainWindow : public QWidget, private SequenceRunner::Host
{
    Q_OBJECT

public:
    // `statePath` names the file where the window remembers things between runs (the last folder);
    // without one it remembers them for this run only.
    explicit MainWindow(const ToolSettings &settings = {}, const QString &statePath = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    Modem::ModemType modemType() const { return m_modemType; }
    int baudIndex() const { return m_baudIndex; }
    const Modem::CommandTable &commandTable() const { return m_table; }
    I18n::Language language() const { return m_language; }
    // MessageTexts, numbered from 1 as in I18n::Message.
    QString messageText(int number) const { return m_messageTexts.value(number - 1); }

    void applyLanguage(I18n::Language language);
    // Selects the listed port `port`; false if it is not listed.
    bool selectPort(const QString &port);

    ConfigurationSet &configurationSet() { return m_set; }
    bool dataLoaded() const { return m_dataLoaded; }
    ModemLink *modemLink() const { return m_link; }
    SequenceRunner *sequenceRunner() const { return m_sequences; }
    StepVerdicts *stepVerdicts() const { return m_verdicts; }

    // Loads row `row` of the current modem type into the command fields and sends it.
    bool sendRow(int row);
    void loadFile(const QString &fileName);
    void saveFile(const QString &fileName);
    // Writes what the answer display shows to `fileName`, as UTF-8, owner-only; a control
    // character as its name between U+27E8 and U+27E9 (AnswerLines::text).
    void saveAnswers(const QString &fileName);

public slots:
    void onConnectClicked();
    void onDisconnectClicked();
    // Sends the three command fields; false if the bytes could not all be handed to the port, or
    // the row they hold carries a setting that could not be read (said in the answer display).
    bool sendCommandFields();
    // The expert panel's Send: a row left out for its setting is also said in a box.
    void onSendClicked();
    void onLoadClicked();
    void onSaveClicked();
    void onSaveAnswersClicked();
    // "Record session…", or "Stop recording" while it records.
    void onRecordSessionClicked();
    // The answer display's "Clear" and Ctrl+L.
    void clearAnswers();
    // The free line below the answer display: sends `text` as typed, and a CR.
    bool sendTypedLine(const QString &text);
    void onPollTimer();
    // Tells what a poll found; false when the line was lost (and the window disconnected).
    bool reportPoll(const ModemLink::Poll &poll);
    void onSendAllClicked();
    void onAutosetClicked();
    void onSetPhoneNumbersClicked();
    void onDeletePhoneNumbersClicked();
    void onSetIdentityClicked();
    void onSetSmsTextClicked();
    // Lists the ports that can be opened now; false if there is none.
    bool refreshPortList();
    void onPortListOpened();
    void onExpertModeClicked();
    void onParameterPicked(int index);
    void onModemTypePicked(int index);
    void onInfoClicked();
    void onGermanFlagClicked();
    void onEnglishFlagClicked();
    void onFrenchFlagClicked();
    void onSpanishFlagClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The first show fits the answers' font to the display the window starts with.
    void showEvent(QShowEvent *event) override;
    // onReceiveNotification: takes the receive notification out of the application's event stream.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupWindow();
    void layoutAnswerPanel();
    void setupPictures();
    void connectSignals();
    bool showNoPortMessage(bool offerDemo);
    void startDemoModem();
    void updatePortToolTip();
    QString portItemToolTip(const QString &port) const;
    QStringList listedPorts() const;
    QString unusablePortsText() const;
    void onReceiveNotification(std::uint32_t eventMask, std::int32_t waiting);
    void showHeldAnswer();
    void showSummary(const Modem::SentLines::Summary &summary);
    // The free line's and the expert Send's latest line shows its verdict where it was sent from.
    void onLineDecided(int line);
    void showVerdictOf(int line);
    void setupFreeLine();
    // A new line to a modem: the verdicts shown were the last one's.
    void forgetLineVerdicts();
    QString shownCommand() const;
    void connectionLost();
    void fillCommandFields(const Modem::Send &send);
    // Why the row in the command fields is not sent, if it is not: its setting could not be read.
    std::optional<I18n::Phrase> withheldFields() const;
    void enableSequenceButtons();
    std::optional<Modem::Send> sendFor(const Modem::ScheduleStep &step) const override;
    bool sendListedRow(int row) override;
    bool sendWithValue(const Modem::Send &send) override;
    void sendFromDialog(const Modem::Send &send, GlyphButton *button);
    PhoneNumberDialog *phoneDialog();
    SmsTextDialog *smsDialog();
    IdentityDialog *identityDialog();
    std::array<GlyphButton *, 5> stepButtons() const;
    std::vector<QWidget *> heldWhileRunning() const;
    void showFileError(const QString &message);
    void showAnswerMenu(const QPoint &position);
    // The line in use, shown in the communication group's title row, right of its title.
    void showLine(const QString &line);
    void placeLineLabel();
    QString startFolder() const;
    void rememberFolderOf(const QString &fileName);

    std::unique_ptr<Ui::MainWindow> ui;
    ToolSettings m_settings;
    QString m_statePath;
    RememberedState m_remembered;
    ModemLink *m_link;
    Modem::CommandTable m_table;
    Modem::ModemType m_modemType = Modem::GenPro25e;
    int m_baudIndex = 0;
    I18n::Language m_language = I18n::Language::English;
    QtTranslations m_qtTranslations;
    QStringList m_messageTexts;
    bool m_noPortShown = false;
    std::unique_ptr<DemoModem> m_demoModem; // the simulated modem the no-port box offered, if taken
    bool m_answersFitted = false;
    I18n::Phrases m_unusablePorts; // "port: reason", from the last look for ports
    ConfigurationSet m_set;
    bool m_dataLoaded = false;
    std::unique_ptr<AnswerDisplay> m_answers;
    QAction *m_clearAnswersAction = nullptr;
    QString m_line;                 // the port and line settings while connected
    Modem::SecretMask m_answerMask; // every secret sent in this session, and the configured ones
    SingleLineValidator *m_userValue = nullptr;
    SingleLineValidator *m_freeLineValidator = nullptr;
    QAction *m_freeLineVerdict = nullptr; // the glyph at the free line's right end
    int m_freeLineSent = -1;              // the free line's latest line, as StepVerdicts numbers it
    int m_fieldsSent = -1;                // the command fields' latest line
    int m_expertSent = -1;                // the expert Send's latest line
    int m_fieldsRow = -1; // the row and modem type whose command the fields were filled with
    Modem::ModemType m_fieldsType = Modem::GenPro25e;
    InfoWindow *m_infoWindow = nullptr; // the secondary windows: made when first opened
    IdentityDialog *m_identityDialog = nullptr;
    PhoneNumberDialog *m_phoneDialog = nullptr;
    SmsTextDialog *m_smsDialog = nullptr;
    QFileDialog *m_openDialog = nullptr; // made on first use
    QFileDialog *m_saveDialog = nullptr;
    QFileDialog *m_answersDialog = nullptr;
    QFileDialog *m_recordDialog = nullptr;

    QTimer *m_pollTimer;
    SequenceRunner *m_sequences = nullptr;
    StepVerdicts *m_verdicts = nullptr; // what the modem made of each step's lines
    SessionRecorder *m_recorder = nullptr;
};

// The entry of `combo` that its text selects, or -1 for typed text that matches no entry.
int selectedEntry(const QComboBox *combo);
