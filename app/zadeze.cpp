/*
 * Runs the main window: it opens the link to the modem, sends commands from the parameter table
 * and shows what comes back. A send goes through three fields: fillCommandFields() puts command,
 * value and appendix there, and BitBtn3Click() sends what they hold. Timer1 polls the link while
 * connected and moves StepCounter on; Timer2 and Timer3 watch that counter and run the steps of
 * their schedules as they fall due. Received bytes are announced by a posted event, which the
 * application-wide event filter turns into a read.
 */
#include "zadeze.h"
#include "ui_zadeze.h"

#include "appinfo.h"
#include "artwork.h"
#include "configfile.h"
#include "editbox.h"
#include "infobox.h"
#include "lineinput.h"
#include "messagebox.h"
#include "modemlink.h"
#include "modemtypes.h"
#include "phonebox.h"
#include "rxnotifyevent.h"
#include "smsbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>

using namespace I18n;

namespace {

// Typed text in the parameter and modem type lists never stands: leaving the field puts back the
// text of the entry that is selected (or nothing, when none is).
void revertTypedText(QComboBox *combo)
{
    // A text that equals an entry exactly is left alone. If entry 2 is current and the user types
    // "abc" over it, which no entry is called, selectedEntry() gives -1 and the text of entry 2
    // returns.
    QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, [combo] {
        if (selectedEntry(combo) < 0)
            combo->setEditText(combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex()) : QString());
    });
}

} // namespace

// Goes by the text on show, not by currentIndex(): an editable list can display words that belong
// to no entry while an index is still set. The result is then -1, and a difference in case alone
// is enough for that.
int selectedEntry(const QComboBox *combo)
{
    return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

TZADEze::TZADEze(const ToolSettings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TZADEze>())
    , m_settings(settings)
    , m_link(new ModemLink(this))
    , m_table(settings.commands)
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , Timer3(new QTimer(this))
{
    // The window's layout was drawn for an 8 pt interface font.
    QFont interfaceFont = font();
    // Set before setupUi(), so that the widgets made there take their font from the window from
    // the start.
    interfaceFont.setPointSize(8);
    setFont(interfaceFont);
    ui->setupUi(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    // StepCounter moves by these ticks, so both schedules are timed by them; Qt's default coarse
    // timer may be off by about 5 percent.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(20);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(20);

    setupPictures();
    connectSignals();
    ui->Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_answers = std::make_unique<AnswerDisplay>(ui->Memo1);
    m_userValue = new LineInput(ui->Edit2);
    ui->ComboBox1->setEditText(QStringLiteral("Select Port"));
    ui->ComboBox4->setEditText(QStringLiteral("Select..."));
    ui->Label2->setText(QString::fromUtf16(AppInfo::ProductLabel));
    ui->Label2->adjustSize();

    // Centres the window on the free part of its screen. For a free area of 1920 x 1040 at the
    // origin and a window of 600 x 400 the centres are (959, 519) and (299, 199), so it moves to
    // (660, 320).
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Needs the widgets and connections made above, and gives m_set its first content before
    // PhoneBox and SMSBox are handed it.
    FormCreate();

    // The secondary windows live as long as the main window and are shown when needed.
    InfoBox = new TInfoBox(m_settings.makerName, m_settings.webAddress, m_settings.authorLine, this);
    EditBox = new TEditBox(this);
    PhoneBox = new TPhoneBox(m_set, this);
    SMSBox = new TSMSBox(m_set, this);
}

TZADEze::~TZADEze()
{
    // The filter goes first, so that no event is led through a window that is being taken down.
    // The override cursor belongs to the application and would outlast the window if a run were
    // still on.
    qApp->removeEventFilter(this);
    restoreCursor();
}

void TZADEze::setupPictures()
{
    ui->Image1->setPixmap(Artwork::logo(ui->Image1->size()));
    const std::pair<ClickableLabel *, Language> flags[] = {{ui->Image2, Language::German},
                                                           {ui->Image3, Language::English},
                                                           {ui->Image4, Language::French},
                                                           {ui->Image5, Language::Spanish}};
    for (const auto &[label, language] : flags)
        label->setPixmap(Artwork::flag(language, label->size()));

    ui->SpeedButton1->setIcon(Artwork::standardIcon(QStyle::SP_MessageBoxInformation));
    ui->SpeedButton1->setIconSize(QSize(22, 22));
    ui->BitBtn1->setIcon(Artwork::standardIcon(QStyle::SP_DialogYesButton));
    ui->BitBtn2->setIcon(Artwork::standardIcon(QStyle::SP_DialogNoButton));
    ui->BitBtn6->setIcon(Artwork::standardIcon(QStyle::SP_ArrowUp));
    ui->BitBtn4->setIcon(Artwork::standardIcon(QStyle::SP_DialogOpenButton));
    ui->BitBtn5->setIcon(Artwork::standardIcon(QStyle::SP_DialogSaveButton));
    for (GlyphButton *step : {ui->BitBtn10, ui->BitBtn11, ui->BitBtn12, ui->BitBtn13, ui->BitBtn14})
        step->setIcon(Artwork::standardIcon(QStyle::SP_DialogApplyButton));
}

void TZADEze::connectSignals()
{
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TZADEze::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TZADEze::BitBtn2Click);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TZADEze::BitBtn3Click);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &TZADEze::BitBtn4Click);
    connect(ui->BitBtn5, &QPushButton::clicked, this, &TZADEze::BitBtn5Click);
    connect(ui->BitBtn6, &QPushButton::clicked, this, &TZADEze::BitBtn6Click);
    connect(ui->BitBtn10, &QPushButton::clicked, this, &TZADEze::BitBtn10Click);
    connect(ui->BitBtn11, &QPushButton::clicked, this, &TZADEze::BitBtn11Click);
    connect(ui->BitBtn12, &QPushButton::clicked, this, &TZADEze::BitBtn12Click);
    connect(ui->BitBtn13, &QPushButton::clicked, this, &TZADEze::BitBtn13Click);
    connect(ui->BitBtn14, &QPushButton::clicked, this, &TZADEze::BitBtn14Click);
    connect(Timer1, &QTimer::timeout, this, &TZADEze::Timer1Timer);
    // A poll result signalled by the link takes the same path as one fetched by Timer1Timer(); the
    // returned bool matters to that caller alone.
    connect(m_link, &ModemLink::lateReport, this, &TZADEze::reportPoll);
    connect(Timer2, &QTimer::timeout, this, &TZADEze::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TZADEze::Timer3Timer);
    connect(ui->ComboBox1, &PortComboBox::aboutToShowPopup, this, &TZADEze::ComboBox1DropDown);
    connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this, [this](int entry) {
        ui->ComboBox1->setToolTip(ui->ComboBox1->itemData(entry, Qt::ToolTipRole).toString());
    });
    connect(ui->CheckBox1, &QCheckBox::clicked, this, &TZADEze::CheckBox1Click);
    connect(ui->ComboBox2, &QComboBox::activated, this, &TZADEze::ComboBox2Change);
    connect(ui->ComboBox4, &QComboBox::activated, this, &TZADEze::ComboBox4Change);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TZADEze::SpeedButton1Click);
    connect(ui->Image2, &ClickableLabel::clicked, this, &TZADEze::Image2Click);
    connect(ui->Image3, &ClickableLabel::clicked, this, &TZADEze::Image3Click);
    connect(ui->Image4, &ClickableLabel::clicked, this, &TZADEze::Image4Click);
    connect(ui->Image5, &ClickableLabel::clicked, this, &TZADEze::Image5Click);
    revertTypedText(ui->ComboBox2);
    revertTypedText(ui->ComboBox4);
}

void TZADEze::FormCreate()
{
    // Comes before the selections below because it fills ComboBox2 and leaves nothing selected
    // there: earlier there would be no row 0 to select, and a selection made earlier would be
    // lost.
    ApplyLanguage(startLanguage(QLocale::system()));
    qApp->installEventFilter(this);

    // Entries go in by type number, so an index in this list is a modem type, and
    // ComboBox4Change() uses it as one.
    for (int type = 0; type < Modem::ModemTypeCount; ++type)
        ui->ComboBox4->addItem(Modem::modemTypeName(type));
    ui->ComboBox2->setCurrentIndex(0);
    ui->ComboBox4->setCurrentIndex(Modem::GenPro25e);
    // setCurrentIndex() does not emit activated, so ComboBox4Change() does not run; the type and
    // its baud index have to be set here to agree with the list.
    m_modemType = Modem::GenPro25e;
    m_baudIndex = Modem::baudIndexFor(m_modemType);

    checkCOMs();

    m_set = ConfigurationSet::initial();
    m_dataLoaded = false;
}

void TZADEze::checkCOMs()
{
    // The list is built anew at each call, also when the user opens it, and the first port found
    // becomes the selection again.
    ui->ComboBox1->clear();
    for (const QString &port : ModemLink::availablePorts()) {
        ui->ComboBox1->addItem(port);
        const QString what = ModemLink::describe(port);
        ui->ComboBox1->setItemData(ui->ComboBox1->count() - 1, what.isEmpty() ? port : port + u'\n' + what,
                                   Qt::ToolTipRole);
    }

    if (ui->ComboBox1->count() == 0) {
        // Without a port there is nothing to open. A later call that finds one enables BitBtn1
        // again, while BitBtn2 waits for a successful open.
        ui->BitBtn1->setEnabled(false);
        ui->BitBtn2->setEnabled(false);
        showNoPortMessage();
        return;
    }
    ui->ComboBox1->setCurrentIndex(0);
    ui->BitBtn1->setEnabled(true);
    // Device paths are longer than the field; the open list shows them whole.
    int widest = 0;
    for (int i = 0; i < ui->ComboBox1->count(); ++i)
        widest = qMax(widest, ui->ComboBox1->fontMetrics().horizontalAdvance(ui->ComboBox1->itemText(i)));
    ui->ComboBox1->view()->setMinimumWidth(widest + 24);
}

void TZADEze::selectPort(const QString &port)
{
    // A port that is not in the list leaves the selection as it was.
    if (const int entry = ui->ComboBox1->findText(port, Qt::MatchExactly); entry >= 0)
        ui->ComboBox1->setCurrentIndex(entry);
}

void TZADEze::showNoPortMessage()
{
    // Once per run: opening the list again looks for ports quietly.
    if (m_noPortShown)
        return;
    // Set before the box is shown, so that a search for ports while it is open cannot bring up a
    // second one.
    m_noPortShown = true;
    MessageBox::noPort(this, messageText(NoPortMessage));
}

void TZADEze::ComboBox1DropDown() { checkCOMs(); }

void TZADEze::CheckBox1Click()
{
    const bool expert = ui->CheckBox1->isChecked();
    ui->GroupBox5->setVisible(!expert);
    ui->GroupBox2->setVisible(expert);
    ui->CheckBox2->setVisible(true);
}

void TZADEze::ComboBox2Change(int index)
{
    if (!Modem::CommandTable::isRow(index))
        return;
    fillCommandFields(Modem::tableSend(m_table, index, m_modemType));
}

void TZADEze::ComboBox4Change(int index)
{
    if (!Modem::isModemType(index))
        return;
    // The command fields keep what they show; the new type counts from the next pick or send on.
    // The baud index is read when the port is opened, and this list is disabled while connected,
    // so the user cannot change it under an open link.
    m_modemType = index;
    m_baudIndex = Modem::baudIndexFor(index);
}

void TZADEze::SpeedButton1Click()
{
    InfoBox->show();
    InfoBox->raise();
    InfoBox->activateWindow();
}

// The parameter list is the command table's rows in a language.
static_assert(std::tuple_size_v<decltype(LanguageTable::parameters)> == Modem::RowCount);

void TZADEze::ApplyLanguage(Language language)
{
    const LanguageTable &table = languageTable(language);
    m_language = language;
    m_qtTranslations.use(language);

    ui->ComboBox2->clear();
    for (const char16_t *entry : table.parameters)
        ui->ComboBox2->addItem(text(entry));
    // Adding the first entry to an empty combo box selects it, so the selection has to be taken
    // away afterwards. Callers that want a row selected must do so after ApplyLanguage().
    ui->ComboBox2->setCurrentIndex(-1);

    m_messageTexts.clear();
    for (const char16_t *message : table.messages)
        m_messageTexts.append(text(message));

    for (const Caption &caption : table.captions) {
        // Captions find their control by object name, so renaming a widget means changing the
        // language tables too. A name that is not found stops a debug build at the assertion; in a
        // release build the casts of a null pointer give null and the caption is skipped.
        QWidget *control = findChild<QWidget *>(text(caption.control));
        Q_ASSERT(control);
        if (auto *group = qobject_cast<QGroupBox *>(control))
            group->setTitle(text(caption.text));
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(text(caption.text));
        else if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(text(caption.text));
    }
    // Labels and check boxes size themselves to their caption; their place stays.
    for (QLabel *label : {ui->StaticText1, ui->StaticText2, ui->StaticText3, ui->StaticText4})
        label->adjustSize();
    // A box grows but does not shrink: at a width of 120 a caption that needs 150 widens it to
    // 150, and a later one that needs 90 leaves it there.
    for (QCheckBox *box : {ui->CheckBox1, ui->CheckBox2})
        box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
}

void TZADEze::Image2Click() { ApplyLanguage(Language::German); }
void TZADEze::Image3Click() { ApplyLanguage(Language::English); }
void TZADEze::Image4Click() { ApplyLanguage(Language::French); }
void TZADEze::Image5Click() { ApplyLanguage(Language::Spanish); }

void TZADEze::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TZADEze::FormResize()
{
    const int w = width();
    const int h = height();
    // The margins are fixed, so the controls take up the whole change in size. A window of 800 x
    // 600 gives GroupBox3 502 x 390, Bevel1 785 x 585 and Memo1 480 x 350; Memo1 stays 22 narrower
    // and 40 lower than GroupBox3.
    ui->GroupBox3->resize(w - 298, h - 210);
    ui->Bevel1->resize(w - 15, h - 15);
    ui->Memo1->resize(w - 320, h - 250);
}

// --- connection -------------------------------------------------------------------------------

void TZADEze::BitBtn1Click()
{
    // Text that matches no entry exactly gives an empty port name, so open() is never handed
    // something half typed.
    const int entry = selectedEntry(ui->ComboBox1);
    const QString port = entry >= 0 ? ui->ComboBox1->itemText(entry) : QString();
    const ModemLink::OpenResult result = m_link->open(port, Modem::baudRate(m_baudIndex));
    if (result == ModemLink::OpenResult::Failed)
        MessageBox::createFileFailed(this, m_link->failureReason());
    // Started whatever the result was. After a failure ComboBox1 is still enabled, so the ticks
    // leave the link alone and merely move StepCounter on.
    Timer1->start();
    if (result != ModemLink::OpenResult::Opened)
        return; // a refused line setting closed the port without a word

    // The disabled list also serves as the sign of an open connection: Timer1Timer() polls the
    // link only while it is disabled.
    ui->ComboBox1->setEnabled(false);
    setWindowTitle(QStringLiteral("ZADEze connected"));

    ui->BitBtn1->setEnabled(false);
    ui->ComboBox4->setEnabled(false);
    // BitBtn6 and BitBtn10 are left out because they depend on more than the connection.
    // enableSequenceButtons() decides on them, and it must follow this loop, since it takes the
    // enabled BitBtn2 as the sign of being connected.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->BitBtn2, ui->BitBtn3, ui->BitBtn11, ui->BitBtn12,
                                                       ui->BitBtn13, ui->BitBtn14})
        w->setEnabled(true);
    enableSequenceButtons();
}

void TZADEze::BitBtn2Click()
{
    // All three timers stop before the link closes, so that no poll or step of a schedule comes to
    // a closed port.
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();

    ui->ComboBox1->setEnabled(true);
    m_link->close();
    setWindowTitle(QStringLiteral("ZADEze"));

    ui->BitBtn1->setEnabled(true);
    ui->ComboBox4->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->BitBtn2, ui->BitBtn3, ui->BitBtn6, ui->BitBtn10,
                                                       ui->BitBtn11, ui->BitBtn12, ui->BitBtn13, ui->BitBtn14})
        w->setEnabled(false);

    for (GlyphButton *step : stepButtons())
        step->setDone(false);
    // A run cut off here does not reach its Finish step, so the progress bar and the wait cursor
    // are put back by hand.
    ui->ProgressBar1->hide();
    restoreCursor();
}

void TZADEze::connectionLost()
{
    // Disconnects before the message is shown, so that the timers are already still while the box
    // is open and cannot report the same loss again.
    BitBtn2Click();
    MessageBox::connectionLost(this, text(languageTable(m_language).connectionLost));
}

void TZADEze::restoreCursor()
{
    // Override cursors are stacked by the application, so each one set needs exactly one restore.
    // The flag keeps the pair matched and lets this be called when no wait cursor is set.
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}

// --- receiving ---------------------------------------------------------------------------------

void TZADEze::Timer1Timer()
{
    // On a lost connection reportPoll() has already disconnected and stopped this timer, so the
    // tick ends without counting. Otherwise the counter gains one per 100 ms: with no sends in
    // between, a step at 50 falls due about 5 seconds after the start.
    if (!ui->ComboBox1->isEnabled() && !reportPoll(m_link->poll()))
        return;
    ++StepCounter;
}

bool TZADEze::reportPoll(const ModemLink::Poll &poll)
{
    // A loss outweighs any bytes reported with it: nothing is posted, and false tells the caller
    // that the link has been closed. Otherwise the bytes are not read here but when the event loop
    // delivers the posted event.
    if (poll.lost) {
        connectionLost();
        return false;
    }
    // A poll that found nothing has nothing to tell: posting it would only wake the event loop.
    if (poll.eventMask & ModemLink::RxChar)
        QCoreApplication::postEvent(this, new RxNotifyEvent(poll.eventMask, poll.waiting));
    return true;
}

bool TZADEze::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application object and sees the events of all its objects in this
    // thread, so the type must be tested before the cast. Returning true ends the delivery: the
    // read happens here and nowhere else.
    if (event->type() != RxNotifyEvent::type())
        return QWidget::eventFilter(watched, event);
    const auto *notify = static_cast<RxNotifyEvent *>(event);
    AppMessage(notify->eventMask, notify->waiting);
    return true;
}

void TZADEze::AppMessage(std::uint32_t eventMask, std::int32_t waiting)
{
    if (eventMask & ModemLink::RxChar)
        m_answers->append(m_link->read(waiting));
}

// --- sending -----------------------------------------------------------------------------------

bool TZADEze::BitBtn3Click() { return m_link->send(ui->Edit1->text() + ui->Edit2->text() + ui->Edit3->text()); }

void TZADEze::fillCommandFields(const Modem::Send &send)
{
    ui->Edit1->setText(send.cell.command);
    m_userValue->load(send.cell.userValue);
    ui->Edit3->setText(send.cell.appendix);
    // The access code and the SMTP password are never shown in the clear.
    using Part = Modem::CommandTable::Part;
    // Password echo changes the display alone; text() still returns the real value, which
    // BitBtn3Click() needs. The mode is set anew at each fill, so a plain row after a secret one
    // is readable again.
    const auto echo = [&](Part part) {
        return Modem::CommandTable::holdsSecret(send.row, m_modemType, part) ? QLineEdit::Password : QLineEdit::Normal;
    };
    ui->Edit2->setEchoMode(echo(Part::UserValue));
    ui->Edit3->setEchoMode(echo(Part::Appendix));
}

bool TZADEze::SendMessage(int row)
{
    ui->ComboBox2->setCurrentIndex(row); // a selection by the program runs no pick handler
    fillCommandFields(Modem::tableSend(m_table, row, m_modemType));
    return BitBtn3Click();
}

// --- timed sequences ---------------------------------------------------------------------------

// Both sequences run on the one step counter: while either runs, neither can be started.
bool TZADEze::sequenceRunning() const { return Timer2->isActive() || Timer3->isActive(); }

void TZADEze::enableSequenceButtons()
{
    // Reads the state of BitBtn2 and of the two timers, so it has to be called after these have
    // changed, not before.
    const bool connected = ui->BitBtn2->isEnabled();
    ui->BitBtn10->setEnabled(connected && !sequenceRunning());
    ui->BitBtn6->setEnabled(connected && m_dataLoaded && !sequenceRunning());
}

void TZADEze::BitBtn10Click()
{
    // The buttons are disabled during a run; this test holds for a call that comes by another way.
    if (sequenceRunning())
        return;
    StepCounter = 0;
    Timer2->start();
    enableSequenceButtons();
    showWaitCursor();
}

void TZADEze::BitBtn6Click()
{
    if (sequenceRunning())
        return;
    // The counter runs on between sequences, so it goes back to 0 before the timer starts;
    // otherwise the first tick would compare the steps with an old count.
    StepCounter = 0;
    ui->ProgressBar1->setValue(0);
    for (GlyphButton *step : stepButtons())
        step->setDone(false);
    Timer3->start();
    enableSequenceButtons();
    showWaitCursor();
}

void TZADEze::Timer2Timer() { runSchedule(Modem::autosetSchedule(), Timer2); }
void TZADEze::Timer3Timer() { runSchedule(Modem::sendAllSchedule(), Timer3); }

// The timers look every 20 ms while the counter moves every 100 ms, so a step that sends nothing
// is usually met several times at one count. Such steps must therefore bear repeating, as showing
// the bar or setting a mark does.
void TZADEze::runSchedule(std::span<const Modem::ScheduleStep> steps, QTimer *timer)
{
    // Every step is tested against the counter as it stands when its turn comes: a send moves
    // the counter on, so its step is not met again.
    for (const Modem::ScheduleStep &step : steps) {
        // Only an exact match runs a step, so a count that is jumped over is lost. If a send moves
        // the counter from 12 to 14, a later step at 14 runs in this same pass, but one at 13 is
        // not run.
        if (StepCounter == step.at)
            runStep(step, timer);
    }
}

// What is seen of a step: the progress, the cursor, the done marks and the end of the run. What a
// step sends is the modem unit's to decide.
void TZADEze::runStep(const Modem::ScheduleStep &step, QTimer *timer)
{
    using Modem::StepAction;
    // The timer tells which sequence is running; Timer3 belongs to Send All.
    const bool sendAll = timer == Timer3;
    switch (step.action) {
    case StepAction::ShowProgress:
        ui->ProgressBar1->show();
        break;
    case StepAction::MarkDone:
        // The slot counts from 0 in the order of stepButtons(), so slot 1 marks BitBtn11.
        stepButtons()[step.slot]->setDone(true);
        break;
    case StepAction::RestoreCursor:
        restoreCursor();
        if (sendAll)
            setProgress(StepCounter);
        break;
    case StepAction::Finish:
        // Stopped first, because enableSequenceButtons() enables the buttons again only when
        // neither timer is active.
        timer->stop();
        if (sendAll)
            ui->ProgressBar1->hide();
        enableSequenceButtons();
        break;
    default:
        // An empty result means that there is nothing to send for this step. The counter then
        // stays where it is and moves on with the next Timer1 tick.
        if (const auto send = Modem::stepSend(step, m_table, m_modemType, ui->CheckBox2->isChecked(), m_set))
            sendStep(*send, sendAll);
        break;
    }
}

// A row sent as the table holds it advances the counter by one (Send All: then shows the progress
// and advances once more); a row sent with a value of the set leaves the parameter list as it is,
// shows the progress and advances by one.
void TZADEze::sendStep(const Modem::Send &send, bool sendAll)
{
    // From a count of 12, a listed row leaves 13 in the other sequence, while Send All shows 13
    // and leaves 14. A row with its own value shows 12 and leaves 13. The results of the sends are
    // not looked at, so a failed one does not stop the run.
    if (send.asListed) {
        SendMessage(send.row);
        ++StepCounter;
        if (!sendAll)
            return;
    } else {
        fillCommandFields(send);
        BitBtn3Click();
    }
    setProgress(StepCounter);
    ++StepCounter;
}

// QProgressBar ignores a value outside its range and would stay at its old position, so the value
// is bounded first: with a range of 0 to 100, 130 becomes 100.
void TZADEze::setProgress(int value)
{
    // Positions past the end leave the bar full.
    ui->ProgressBar1->setValue(qBound(ui->ProgressBar1->minimum(), value, ui->ProgressBar1->maximum()));
}

// The order is a rule: the slot numbers in the schedules are indexes into this array.
std::array<GlyphButton *, 5> TZADEze::stepButtons() const
{
    return {ui->BitBtn10, ui->BitBtn11, ui->BitBtn12, ui->BitBtn13, ui->BitBtn14};
}

void TZADEze::showWaitCursor()
{
    // A second call during a run must not stack another cursor, since restoreCursor() takes away
    // just one.
    if (!m_waitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
}

// --- configuration file ------------------------------------------------------------------------

namespace {

// The .gsm file dialogs, made on first use so that start-up stays quick.
QFileDialog *gsmFileDialog(QFileDialog *&dialog, QWidget *parent, const char16_t *name, QFileDialog::AcceptMode mode)
{
    // The pointer is the caller's own, passed by reference, and must start out null: the first
    // call stores the new dialog in it and later calls get the same one back. The parent owns the
    // dialog and deletes it.
    if (!dialog) {
        dialog = new QFileDialog(parent);
        dialog->setObjectName(QString::fromUtf16(name));
        dialog->setAcceptMode(mode);
        dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog->setNameFilter(QStringLiteral("GSM Data (*.gsm)"));
        // A name typed without an ending gets this one: "house" becomes "house.gsm".
        dialog->setDefaultSuffix(QStringLiteral("gsm"));
    }
    return dialog;
}

// The file the user confirmed, or nothing.
QString chosenFile(QFileDialog *dialog)
{
    // A cancelled dialog gives an empty string, which the callers take as a sign to do nothing.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

} // namespace

void TZADEze::BitBtn4Click()
{
    const QString file = chosenFile(gsmFileDialog(OpenDialog1, this, u"OpenDialog1", QFileDialog::AcceptOpen));
    if (!file.isEmpty())
        ladedaten(file);
}

void TZADEze::BitBtn5Click()
{
    const QString file = chosenFile(gsmFileDialog(SaveDialog1, this, u"SaveDialog1", QFileDialog::AcceptSave));
    if (!file.isEmpty())
        savedaten(file);
}

void TZADEze::ladedaten(const QString &fileName)
{
    QString error;
    const std::optional<ConfigurationSet> loaded = ConfigFile::load(fileName, &error);
    // A failed load returns before anything is changed, so the set, the table and the state of the
    // Send All button stay as they were.
    if (!loaded) {
        showFileError(QStringLiteral("Cannot read %1").arg(error));
        return;
    }
    m_set = *loaded;
    // The table takes the loaded values for the modem type selected now. From here on m_dataLoaded
    // lets enableSequenceButtons() offer BitBtn6, provided that a link is open and no sequence
    // runs.
    Modem::storeLoadedSet(m_table, m_modemType, m_set);
    m_dataLoaded = true;
    enableSequenceButtons();
}

void TZADEze::savedaten(const QString &fileName)
{
    QString error;
    if (!ConfigFile::save(fileName, m_set, &error))
        showFileError(QStringLiteral("Cannot save %1").arg(error));
}

void TZADEze::showFileError(const QString &message) { MessageBox::fileError(this, message); }

// --- entry dialogs -----------------------------------------------------------------------------

void TZADEze::BitBtn11Click()
{
    // BitBtn12Click() shares this dialog and leaves its number field disabled, so it is enabled
    // again at each opening.
    PhoneBox->numberField()->setEnabled(true);
    PhoneBox->setCaptions(messageText(InputCaption), messageText(DestinationNumberCaption), messageText(SendCaption),
                          messageText(CancelCaption));
    PhoneBox->openOnFirstSlot();
    if (PhoneBox->exec() != QDialog::Accepted)
        return;
    const int slot = PhoneBox->selectedSlot();
    const QString number = StripSpaces(PhoneBox->fieldValue());
    // Stored before the send and whatever its result, so the set keeps the new number even if the
    // modem could not be reached.
    m_set.phoneNumber(slot) = number;
    sendFromDialog(Modem::phoneNumberSend(m_table, m_modemType, slot, number), ui->BitBtn11);
}

void TZADEze::BitBtn12Click()
{
    PhoneBox->openOnFirstSlot();
    PhoneBox->numberField()->setEnabled(false); // stays so until "Set phone numbers" opens it
    PhoneBox->setCaptions(messageText(DeleteCaption), messageText(DestinationNumberCaption), messageText(SendCaption),
                          messageText(CancelCaption));
    if (PhoneBox->exec() != QDialog::Accepted)
        return;
    // The number is cleared and the command sent only after two consents, the dialog's and this
    // one; refusing either leaves the set as it is.
    if (!MessageBox::confirmDelete(nullptr, messageText(ReallyDeleteMessage)))
        return;
    const int slot = PhoneBox->selectedSlot();
    m_set.phoneNumber(slot).clear();
    sendFromDialog(Modem::deletePhoneNumberSend(m_table, m_modemType, slot), ui->BitBtn12);
}

void TZADEze::BitBtn13Click()
{
    EditBox->setCaptions(messageText(InputCaption), messageText(SendCaption), messageText(CancelCaption));
    EditBox->load(m_set.identity);
    if (EditBox->exec() != QDialog::Accepted)
        return;
    const QString identity = EditBox->identityField()->text();
    sendFromDialog(Modem::identitySend(m_table, m_modemType, identity), ui->BitBtn13);
    // Stored whether or not the send succeeded; a cancelled dialog has returned before this and
    // leaves the old identity.
    m_set.identity = identity;
}

void TZADEze::BitBtn14Click()
{
    SMSBox->openOnFirstSlot();
    SMSBox->setCaptions(messageText(InputCaption), messageText(SmsChannelCaption), messageText(SendCaption),
                        messageText(CancelCaption));
    if (SMSBox->exec() != QDialog::Accepted)
        return;
    // Nothing is stored here, unlike with the number and the identity: SMSBox writes its text to
    // the set while the user types, so the edits do not wait for this confirmation.
    const int channel = SMSBox->selectedSlot();
    sendFromDialog(Modem::smsTextSend(m_table, m_modemType, channel, SMSBox->textField()->text()), ui->BitBtn14);
}

// The common end of the dialogs: the row selected in the parameter list (by the program, so no
// pick handler runs), its fields filled with the value, sent, and the button marked done.
void TZADEze::sendFromDialog(const Modem::Send &send, GlyphButton *button)
{
    ui->ComboBox2->setCurrentIndex(send.row);
    fillCommandFields(send);
    // A send that fails leaves the button as it was, so a mark from an earlier success stays.
    if (BitBtn3Click())
        button->setDone(true);
}
