#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/appinfo.h"
#include "app/artwork.h"
#include "app/demomodem.h"
#include "app/editablelist.h"
#include "app/groupboxstyle.h"
#include "app/identitydialog.h"
#include "app/infowindow.h"
#include "app/messagebox.h"
#include "app/phonenumberdialog.h"
#include "app/rxnotifyevent.h"
#include "app/sequencerunner.h"
#include "app/sessionrecorder.h"
#include "app/singlelinevalidator.h"
#include "app/smstextdialog.h"
#include "app/stepverdicts.h"
#include "config/configfile.h"
#include "i18n/cp1252.h"
#include "link/modemlink.h"
#include "modem/modemtypes.h"
#include "modem/sequencecommands.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>

using namespace I18n;

namespace {

// The desktop's fixed-pitch family at `pointSize`, or, where the one it names is not drawn with a
// fixed pitch (fontconfig may map "monospace" to a face that Qt does not take as fixed, such as Noto
// Sans Mono once ImageMagick brought it in), the first installed family that is. Asked at the size
// it is shown at: asking at another loads a face that nothing draws with.
QFont fixedPitchFont(int pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize);
    if (QFontInfo(font).fixedPitch())
        return font;
    for (const QString &family : {u"DejaVu Sans Mono"_qs, u"Liberation Mono"_qs, u"Courier New"_qs}) {
        QFont candidate(family, pointSize);
        if (QFontInfo(candidate).family() == family && QFontInfo(candidate).fixedPitch())
            return candidate;
    }
    return font;
}

// Typed text in the parameter and modem type lists never stands: leaving the field puts back the
// text of the entry that is selected (or nothing, when none is).
// What the program puts in a list's field shows from its start: the field is narrower than a
// device path or a modem type's name, and their start is what tells them apart.
void showFromStart(QComboBox *combo)
{
    QObject::connect(combo, &QComboBox::editTextChanged, combo, [combo] {
        if (!combo->lineEdit()->hasFocus())
            combo->lineEdit()->setCursorPosition(0);
    });
}

void revertTypedText(QComboBox *combo)
{
    QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, [combo] {
        if (selectedEntry(combo) < 0)
            combo->setEditText(combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex()) : QString());
    });
}

} // namespace

int selectedEntry(const QComboBox *combo)
{
    return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

MainWindow::MainWindow(const ToolSettings &settings, const QString &statePath, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::MainWindow>())
    , m_settings(settings)
    , m_statePath(statePath)
    , m_remembered(RememberedState::load(statePath))
    , m_link(new ModemLink(this))
    , m_table(settings.commands)
    , m_pollTimer(new QTimer(this))
{
    // The window's layout was drawn for an 8 pt interface font.
    QFont interfaceFont = font();
    interfaceFont.setPointSize(8);
    setFont(interfaceFont);
    ui->setupUi(this);
    GroupBoxStyle::applyTo(this);
    for (QComboBox *list : std::initializer_list<QComboBox *>{ui->portList, ui->modemTypeList, ui->parameterList})
        EditableList::make(list);
    m_pollTimer->setObjectName(QStringLiteral("pollTimer"));
    m_pollTimer->setInterval(Modem::CounterStepMs);
    m_pollTimer->setTimerType(Qt::PreciseTimer);
    m_sequences = new SequenceRunner(*this, ui->sequenceProgress, heldWhileRunning(), this);
    m_verdicts = new StepVerdicts(stepButtons(), this);
    m_recorder = new SessionRecorder(m_verdicts, this);
    connect(m_recorder, &SessionRecorder::recordingChanged, this, &MainWindow::placeLineLabel);
    connect(m_recorder, &SessionRecorder::failed, this, [this](const I18n::Phrase &why) {
        m_answers->appendNote(why.in(m_language), AnswerDisplay::Note::Problem);
    });

    setupPictures();
    connectSignals();
    // The desktop's fixed-pitch family at the size the window was laid out for: at its own default
    // size a command line of the expert panel would not fit on one line (see showEvent).
    ui->answerDisplay->setFont(fixedPitchFont(8));
    m_answers = std::make_unique<AnswerDisplay>(ui->answerDisplay);
    m_userValue = new SingleLineValidator(ui->userValueField);
    setupFreeLine();
    // The configured secrets: the modem may say them without being sent them.
    m_answerMask.add(Cp1252::encode(m_settings.commands.smsAccessCode));
    m_answerMask.add(Cp1252::encode(m_settings.commands.smtpPassword));
    ui->portList->setEditText(QStringLiteral("Select Port"));
    ui->modemTypeList->setEditText(QStringLiteral("Select..."));
    ui->productLabel->setText(QString::fromUtf16(AppInfo::ProductLabel));
    ui->productLabel->adjustSize();

    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    setupWindow();
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    // The line closes before a simulated modem that plays it ends, as on Disconnect.
    m_link->close();
}

void MainWindow::setupPictures()
{
    ui->logo->setPixmap(Artwork::logo(ui->logo->size()));
    const std::pair<ClickableLabel *, Language> flags[] = {{ui->germanFlag, Language::German},
                                                           {ui->englishFlag, Language::English},
                                                           {ui->frenchFlag, Language::French},
                                                           {ui->spanishFlag, Language::Spanish}};
    for (const auto &[label, language] : flags)
        label->setPixmap(Artwork::flag(language, label->size()));

    using Artwork::Glyph;
    ui->infoButton->setIcon(Artwork::glyph(Glyph::Info));
    ui->infoButton->setIconSize(Artwork::glyphSize(Glyph::Info));
    ui->connectButton->setIcon(Artwork::glyph(Glyph::Connect));
    ui->disconnectButton->setIcon(Artwork::glyph(Glyph::Disconnect));
    ui->sendAllButton->setIcon(Artwork::glyph(Glyph::SendAll));
    ui->loadButton->setIcon(Artwork::glyph(Glyph::Load));
    ui->saveButton->setIcon(Artwork::glyph(Glyph::Save));
    for (GlyphButton *step : {ui->autosetButton, ui->setPhoneNumbersButton, ui->deletePhoneNumbersButton,
                              ui->setIdentityButton, ui->setSmsTextButton}) {
        step->setIcon(Artwork::glyph(Glyph::Pending));
        step->setLookGlyph(GlyphButton::Look::Accepted, Artwork::glyph(Glyph::Done));
        step->setLookGlyph(GlyphButton::Look::Refused, Artwork::glyph(Glyph::Refused));
        step->setLookGlyph(GlyphButton::Look::NotAnswered, Artwork::glyph(Glyph::Unanswered));
    }
}

void MainWindow::connectSignals()
{
    connect(ui->connectButton, &QPushButton::clicked, this, &MainWindow::onConnectClicked);
    connect(ui->disconnectButton, &QPushButton::clicked, this, &MainWindow::onDisconnectClicked);
    connect(ui->sendButton, &QPushButton::clicked, this, &MainWindow::onSendClicked);
    connect(ui->loadButton, &QPushButton::clicked, this, &MainWindow::onLoadClicked);
    connect(ui->saveButton, &QPushButton::clicked, this, &MainWindow::onSaveClicked);
    ui->answerDisplay->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->answerDisplay, &QWidget::customContextMenuRequested, this, &MainWindow::showAnswerMenu);
    m_clearAnswersAction = new QAction(this);
    m_clearAnswersAction->setObjectName(QStringLiteral("clearAnswersAction"));
    // As terminals clear their screen; no other key of the window is taken with Ctrl.
    m_clearAnswersAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    m_clearAnswersAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_clearAnswersAction);
    connect(m_clearAnswersAction, &QAction::triggered, this, &MainWindow::clearAnswers);
    connect(ui->sendAllButton, &QPushButton::clicked, this, &MainWindow::onSendAllClicked);
    connect(ui->autosetButton, &QPushButton::clicked, this, &MainWindow::onAutosetClicked);
    connect(ui->setPhoneNumbersButton, &QPushButton::clicked, this, &MainWindow::onSetPhoneNumbersClicked);
    connect(ui->deletePhoneNumbersButton, &QPushButton::clicked, this, &MainWindow::onDeletePhoneNumbersClicked);
    connect(ui->setIdentityButton, &QPushButton::clicked, this, &MainWindow::onSetIdentityClicked);
    connect(ui->setSmsTextButton, &QPushButton::clicked, this, &MainWindow::onSetSmsTextClicked);
    connect(m_pollTimer, &QTimer::timeout, this, &MainWindow::onPollTimer);
    connect(m_link, &ModemLink::lateReport, this, &MainWindow::reportPoll);
    connect(m_sequences, &SequenceRunner::finished, this, &MainWindow::enableSequenceButtons);
    connect(m_sequences, &SequenceRunner::finished, m_verdicts, &StepVerdicts::endRun);
    connect(m_sequences, &SequenceRunner::stepCarriedOut, m_verdicts, &StepVerdicts::stepCarriedOut);
    connect(m_sequences, &SequenceRunner::marksTakenBack, m_verdicts, &StepVerdicts::takeBack);
    connect(m_sequences, &SequenceRunner::stepTakenBack, m_verdicts, &StepVerdicts::takeBackStep);
    connect(m_verdicts, &StepVerdicts::summaryReady, this, &MainWindow::showSummary);
    connect(m_verdicts, &StepVerdicts::lineDecided, this, &MainWindow::onLineDecided);
    connect(ui->freeLineField, &HistoryLineEdit::entered, this, &MainWindow::sendTypedLine);
    ui->portList->setToolTipSource([this](const QString &port) { return portItemToolTip(port); });
    connect(ui->portList, &PortComboBox::aboutToShowPopup, this, &MainWindow::onPortListOpened);
    connect(ui->portList, &QComboBox::currentIndexChanged, this, &MainWindow::updatePortToolTip);
    connect(ui->expertModeBox, &QCheckBox::clicked, this, &MainWindow::onExpertModeClicked);
    connect(ui->parameterList, &QComboBox::activated, this, &MainWindow::onParameterPicked);
    connect(ui->modemTypeList, &QComboBox::activated, this, &MainWindow::onModemTypePicked);
    connect(ui->infoButton, &QToolButton::clicked, this, &MainWindow::onInfoClicked);
    connect(ui->germanFlag, &ClickableLabel::clicked, this, &MainWindow::onGermanFlagClicked);
    connect(ui->englishFlag, &ClickableLabel::clicked, this, &MainWindow::onEnglishFlagClicked);
    connect(ui->frenchFlag, &ClickableLabel::clicked, this, &MainWindow::onFrenchFlagClicked);
    connect(ui->spanishFlag, &ClickableLabel::clicked, this, &MainWindow::onSpanishFlagClicked);
    revertTypedText(ui->parameterList);
    revertTypedText(ui->modemTypeList);
    for (QComboBox *combo : std::initializer_list<QComboBox *>{ui->portList, ui->modemTypeList, ui->parameterList})
        showFromStart(combo);
}

void MainWindow::setupWindow()
{
    applyLanguage(startLanguage(QLocale::system()));
    qApp->installEventFilter(this);

    for (const Modem::ModemType type : Modem::AllModemTypes)
        ui->modemTypeList->addItem(Modem::modemTypeName(type));
    ui->parameterList->setCurrentIndex(0);
    ui->modemTypeList->setCurrentIndex(Modem::GenPro25e);
    m_modemType = Modem::GenPro25e;
    m_baudIndex = Modem::baudIndexFor(m_modemType);

    const bool portFound = refreshPortList();

    m_set = ConfigurationSet::initial();
    m_dataLoaded = false;

    // Without a port the program can still be tried: the start box offers the simulated modem.
    if (!portFound && showNoPortMessage(DemoModem::possible()))
        startDemoModem();
}

bool MainWindow::refreshPortList()
{
    ModemLink::PortScan scan = ModemLink::scanPorts();
    m_unusablePorts = std::move(scan.unusable);
    // Most openings find the ports of the last one: the entries and the list's width stay, and
    // the list is shown as a refill would leave it, at its first port.
    const bool unchanged = !scan.usable.isEmpty() && listedPorts() == scan.usable;
    if (unchanged) {
        ui->portList->forgetToolTips(); // what a port is, is looked at anew too
        ui->portList->setCurrentIndex(0);
        if (ui->portList->currentText() != scan.usable.front())
            ui->portList->setEditText(scan.usable.front());
        ui->portList->showPathEnd();
    } else {
        ui->portList->clear();
        ui->portList->addItems(scan.usable);
    }

    if (ui->portList->count() == 0) {
        ui->connectButton->setEnabled(false);
        ui->disconnectButton->setEnabled(false);
        updatePortToolTip();
        return false;
    }
    ui->portList->setCurrentIndex(0);
    ui->connectButton->setEnabled(true);
    if (!unchanged) {
        // Device paths are longer than the field; the open list shows them whole.
        int widest = 0;
        for (int i = 0; i < ui->portList->count(); ++i)
            widest = qMax(widest, ui->portList->fontMetrics().horizontalAdvance(ui->portList->itemText(i)));
        ui->portList->setListWidth(widest + 24);
    }
    updatePortToolTip();
    return true;
}

QStringList MainWindow::listedPorts() const
{
    QStringList ports;
    ports.reserve(ui->portList->count());
    for (int entry = 0; entry < ui->portList->count(); ++entry)
        ports << ui->portList->itemText(entry);
    return ports;
}

// The selected port whole, what it is, and the devices the list leaves out with the reason: a
// port the user may not open is the most common first problem, and it must not look like none.
void MainWindow::updatePortToolTip()
{
    const int entry = ui->portList->currentIndex();
    QString tip = entry >= 0 ? ui->portList->itemData(entry, Qt::ToolTipRole).toString() : QString();
    if (!m_unusablePorts.empty())
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n\n")) + unusablePortsText();
    ui->portList->setToolTip(tip);
}

// A listed port whole and what it is, in the window's language.
QString MainWindow::portItemToolTip(const QString &port) const
{
    const QString what = I18n::linesIn(ModemLink::describe(port), m_language);
    return what.isEmpty() ? port : port + u'\n' + what;
}

QString MainWindow::unusablePortsText() const
{
    return I18n::programText(m_language, I18n::ProgramText::UnusablePorts) + u'\n'
           + I18n::linesIn(m_unusablePorts, m_language);
}

bool MainWindow::selectPort(const QString &port)
{
    const int entry = ui->portList->findText(port, Qt::MatchExactly);
    if (entry >= 0)
        ui->portList->setCurrentIndex(entry);
    return entry >= 0;
}

// Once per run: opening the list again looks for ports quietly. True if the box's offer of the
// simulated modem, made where `offerDemo`, was taken.
bool MainWindow::showNoPortMessage(bool offerDemo)
{
    if (m_noPortShown)
        return false;
    m_noPortShown = true;
    return MessageBox::noPort(this, messageText(NoPortMessage),
                              m_unusablePorts.empty() ? QString() : unusablePortsText(),
                              offerDemo ? programText(m_language, ProgramText::TryDemo) : QString());
}

// The demo's simulated modem, played for this window and ended with it: its port is listed,
// selected and connected as the user would, at the default modem type.
void MainWindow::startDemoModem()
{
    auto demo = std::make_unique<DemoModem>();
    I18n::Phrase error;
    if (!demo->start(&error)) {
        MessageBox::demoFailed(this, error, m_language);
        return;
    }
    m_demoModem = std::move(demo);
    // Connect only to the simulator's own line, never to a port that appeared meanwhile.
    if (refreshPortList() && selectPort(m_demoModem->port()))
        onConnectClicked();
}

void MainWindow::onPortListOpened()
{
    if (!refreshPortList())
        showNoPortMessage(false);
}

void MainWindow::onExpertModeClicked()
{
    const bool expert = ui->expertModeBox->isChecked();
    ui->stepsGroup->setVisible(!expert);
    ui->expertGroup->setVisible(expert);
    ui->invertAlertBox->setVisible(true);
}

void MainWindow::onParameterPicked(int index)
{
    if (!Modem::CommandTable::isRow(index))
        return;
    fillCommandFields(Modem::tableSend(m_table, index, m_modemType));
}

void MainWindow::onModemTypePicked(int index)
{
    if (!Modem::isModemType(index))
        return;
    m_modemType = Modem::ModemType(index);
    m_baudIndex = Modem::baudIndexFor(m_modemType);
}

void MainWindow::onInfoClicked()
{
    if (!m_infoWindow)
        m_infoWindow = new InfoWindow(m_settings.makerName, m_settings.webAddress, m_settings.authorLine, this);
    m_infoWindow->show();
    m_infoWindow->raise();
    m_infoWindow->activateWindow();
}

// The parameter list is the command table's rows in a language.
static_assert(std::tuple_size_v<decltype(LanguageTable::parameters)> == Modem::RowCount);

void MainWindow::applyLanguage(Language language)
{
    const LanguageTable &table = languageTable(language);
    m_language = language;
    m_qtTranslations.use(language);
    m_verdicts->setNoAnswerText(I18n::programText(language, I18n::ProgramText::NoAnswer));

    // In one insertion: the list's model and view then hear of one change instead of forty-one.
    QStringList parameters;
    parameters.reserve(qsizetype(table.parameters.size()));
    for (const char16_t *entry : table.parameters)
        parameters.append(text(entry));
    ui->parameterList->clear();
    ui->parameterList->addItems(parameters);
    ui->parameterList->setCurrentIndex(-1);

    m_messageTexts.clear();
    for (const char16_t *message : table.messages)
        m_messageTexts.append(text(message));

    for (const Caption &caption : table.captions) {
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
    for (QLabel *label : {ui->parameterLabel, ui->commandLabel, ui->userValueLabel, ui->appendixLabel})
        label->adjustSize();
    for (QCheckBox *box : {ui->expertModeBox, ui->invertAlertBox})
        box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
    m_clearAnswersAction->setText(programText(language, ProgramText::ClearAnswers));
    ui->freeLineField->setPlaceholderText(programText(language, ProgramText::FreeLinePlaceholder));
    for (int line : {m_freeLineSent, m_expertSent})
        showVerdictOf(line); // "no answer" in the new language
    placeLineLabel(); // beside a title of another width
    ui->portList->forgetToolTips();
    updatePortToolTip();
}

void MainWindow::onGermanFlagClicked() { applyLanguage(Language::German); }
void MainWindow::onEnglishFlagClicked() { applyLanguage(Language::English); }
void MainWindow::onFrenchFlagClicked() { applyLanguage(Language::French); }
void MainWindow::onSpanishFlagClicked() { applyLanguage(Language::Spanish); }

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutAnswerPanel();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_answersFitted)
        return;
    // The children are laid out by now. Where the desktop's fixed-pitch font is wider at 8 pt than
    // the display was laid out for (Windows sets a font in whole pixels: its 8 pt Courier New is
    // 11 px), a smaller size keeps the longest line Autoset sends on one line.
    m_answers->fitFont(ui->answerDisplay->font(), m_table.cell(Modem::FirstAlertNormalRow, Modem::GenPro25e).joined());
    m_answersFitted = true;
}

void MainWindow::layoutAnswerPanel()
{
    const int w = width();
    const int h = height();
    ui->answerGroup->resize(w - 298, h - 210);
    ui->headerPanel->resize(w - 15, h - 15);
    // The free line keeps its height below the display; the display takes what the group gains.
    const QRect line = ui->freeLineField->geometry();
    const int lineRoom = line.height() + (line.top() - ui->answerDisplay->geometry().bottom() - 1);
    ui->answerDisplay->resize(w - 320, h - 250 - lineRoom);
    ui->freeLineField->setGeometry(line.left(), ui->answerDisplay->geometry().bottom() + 1 + lineRoom - line.height(),
                                   w - 320, line.height());
}

// --- connection -------------------------------------------------------------------------------

void MainWindow::onConnectClicked()
{
    const int entry = selectedEntry(ui->portList);
    const QString port = entry >= 0 ? ui->portList->itemText(entry) : QString();
    // A port that cannot be opened and one that refuses a line setting are both said.
    const bool opened = m_link->open(port, Modem::baudRate(m_baudIndex)) == ModemLink::OpenResult::Opened;
    if (!opened)
        MessageBox::portNotOpened(this, m_link->failureReason().in(m_language));
    m_pollTimer->start();
    if (!opened)
        return;

    ui->portList->setEnabled(false);
    setWindowTitle(QStringLiteral("ZADEze connected"));
    // Where this modem's answers begin, and what the line is while it lasts. Only names and
    // numbers: nothing to translate.
    const QString settings = Modem::lineSettings(m_baudIndex);
    m_answers->showEnd(); // this modem's answers begin below
    forgetLineVerdicts();
    m_answers->appendSeparator(
        u"── %1 — %2 — %3 ──"_qs.arg(port, Modem::modemTypeName(m_modemType).section(u' ', -1), settings));
    showLine(port + u" — "_qs + settings);

    ui->connectButton->setEnabled(false);
    ui->modemTypeList->setEnabled(false);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->disconnectButton, ui->sendButton, ui->setPhoneNumbersButton,
                                          ui->deletePhoneNumbersButton, ui->setIdentityButton, ui->setSmsTextButton,
                                          ui->freeLineField})
        w->setEnabled(true);
    enableSequenceButtons();
}

void MainWindow::onDisconnectClicked()
{
    m_pollTimer->stop();
    m_sequences->stop();
    showHeldAnswer(); // nothing more comes on this line
    m_verdicts->lineClosed(); // and no answer: a run's summary follows what it said
    m_recorder->end(SessionRecorder::End::Disconnected);

    ui->portList->setEnabled(true);
    m_link->close();
    setWindowTitle(QStringLiteral("ZADEze"));
    showLine({});

    ui->connectButton->setEnabled(true);
    ui->modemTypeList->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->disconnectButton, ui->sendButton, ui->sendAllButton, ui->autosetButton, ui->setPhoneNumbersButton,
             ui->deletePhoneNumbersButton, ui->setIdentityButton, ui->setSmsTextButton, ui->freeLineField})
        w->setEnabled(false);
}

void MainWindow::showLine(const QString &line)
{
    m_line = line;
    ui->lineLabel->setToolTip(line);
    ui->lineLabel->setVisible(!line.isEmpty());
    placeLineLabel();
}

// Right of the group's title, as far from the group's right edge as the title is from its left,
// with the window's colour behind it so that the frame line stops at it as at the title. A port's
// path too long for the room loses its middle; the tooltip holds it whole. While the session is
// recorded, the line is red behind a dot, and the tooltip names the record.
void MainWindow::placeLineLabel()
{
    QGroupBox *group = ui->communicationGroup;
    QLabel *label = ui->lineLabel;
    if (m_line.isEmpty()) {
        label->clear();
        return;
    }
    const bool recording = m_recorder->isRecording();
    const QString mark = recording ? u"\u25CF "_qs : QString();
    label->setToolTip(recording ? m_line + u'\n' + Phrase(ProgramText::RecordingTo, {m_recorder->path()}).in(m_language)
                                : m_line);
    QPalette palette;
    if (recording)
        palette.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    label->setPalette(palette);
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    constexpr int padding = 3;
    const int right = group->width() - title.left();
    const int room = right - (title.right() + 1 + title.left()) - 2 * padding;
    const QString shown = mark
                          + label->fontMetrics().elidedText(m_line, Qt::ElideMiddle,
                                                            room - label->fontMetrics().horizontalAdvance(mark));
    label->setText(shown);
    const int width = label->fontMetrics().horizontalAdvance(shown) + 2 * padding;
    label->setGeometry(right - width, title.top(), width, title.height());
}

void MainWindow::connectionLost()
{
    showHeldAnswer();
    // Said where the answers are too: the box goes, and the display keeps why the answers stop.
    m_answers->appendNote(text(languageTable(m_language).connectionLost), AnswerDisplay::Note::Problem);
    m_verdicts->lineClosed(); // its lines' "no answer" goes into the record before it ends
    m_recorder->end(SessionRecorder::End::LineLost);
    onDisconnectClicked();
    MessageBox::connectionLost(this, text(languageTable(m_language).connectionLost));
}

// --- receiving ---------------------------------------------------------------------------------

void MainWindow::onPollTimer()
{
    if (!ui->portList->isEnabled()) {
        const ModemLink::Poll poll = m_link->poll();
        if (!reportPoll(poll))
            return;
        // Nothing came after the last read: a tail held back as a secret's possible beginning is not.
        if (!(poll.eventMask & ModemLink::RxChar))
            showHeldAnswer();
        m_verdicts->poll();
    }
    m_sequences->advance();
}

bool MainWindow::reportPoll(const ModemLink::Poll &poll)
{
    if (poll.lost) {
        connectionLost();
        return false;
    }
    // A poll that found nothing has nothing to tell: posting it would only wake the event loop.
    if (poll.eventMask & ModemLink::RxChar)
        QCoreApplication::postEvent(this, new RxNotifyEvent(poll.eventMask, poll.waiting));
    return true;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != RxNotifyEvent::type())
        return QWidget::eventFilter(watched, event);
    const auto *notify = static_cast<RxNotifyEvent *>(event);
    onReceiveNotification(notify->eventMask, notify->waiting);
    return true;
}

void MainWindow::onReceiveNotification(std::uint32_t eventMask, std::int32_t waiting)
{
    if (!(eventMask & ModemLink::RxChar))
        return;
    const QByteArray received = m_link->read(waiting);
    if (const QByteArray shown = m_answerMask.feed(received); !shown.isEmpty()) {
        m_answers->append(shown);
        m_recorder->received(shown);
    }
    m_verdicts->received(received); // a summary it completes follows the answer
}

void MainWindow::showHeldAnswer()
{
    if (const QByteArray held = m_answerMask.flush(); !held.isEmpty()) {
        m_answers->append(held);
        m_recorder->received(held);
    }
}

// --- sending -----------------------------------------------------------------------------------

bool MainWindow::sendCommandFields()
{
    if (const std::optional<I18n::Phrase> withheld = withheldFields()) {
        showHeldAnswer(); // the note follows what the modem said so far
        m_answers->appendNote(withheld->in(m_language));
        return false;
    }
    // What a field hides, the answers hide too: the modem echoes it.
    for (const QLineEdit *field : {ui->userValueField, ui->appendixField}) {
        if (field->echoMode() == QLineEdit::Password)
            m_answerMask.add(Cp1252::encode(field->text()));
    }
    const QString line = ui->commandField->text() + m_userValue->text() + ui->appendixField->text();
    if (!m_link->send(line))
        return false;
    m_fieldsSent = -1;
    if (!line.isEmpty()) // an empty cell sends nothing, and nothing answers it
        m_fieldsSent = m_verdicts->lineSent(Cp1252::encode(line), shownCommand());
    return true;
}

// The command as the fields show it, a password field's content as its dots do.
QString MainWindow::shownCommand() const
{
    const auto shown = [](const QLineEdit *field) {
        return field->echoMode() == QLineEdit::Normal ? field->text() : QString(field->text().size(), u'*');
    };
    return shown(ui->commandField) + shown(ui->userValueField) + shown(ui->appendixField);
}

// After a sequence, once every line of it has its verdict: the counts, then each refused or
// unanswered line with the modem's answer.
void MainWindow::showSummary(const Modem::SentLines::Summary &summary)
{
    using I18n::ProgramText;
    showHeldAnswer();
    m_answers->appendNote(I18n::Phrase(ProgramText::SequenceSummary,
                                       {QString::number(summary.lines), QString::number(summary.accepted),
                                        QString::number(summary.refused), QString::number(summary.notAnswered)})
                              .in(m_language));
    const QString noAnswer = I18n::programText(m_language, ProgramText::NoAnswer);
    for (const Modem::SentLines::Problem &problem : summary.problems)
        m_answers->appendNote(u"  "_qs + StepVerdicts::problemText(problem, noAnswer), AnswerDisplay::Note::Problem);
}

void MainWindow::onSendClicked()
{
    if (const std::optional<I18n::Phrase> withheld = withheldFields()) {
        showHeldAnswer();
        m_answers->appendNote(withheld->in(m_language));
        MessageBox::settingWithheld(this, *withheld, m_language);
        return;
    }
    m_answers->showEnd();
    if (!sendCommandFields() || m_fieldsSent < 0)
        return;
    m_expertSent = m_fieldsSent;
    showVerdictOf(m_expertSent);
}

std::optional<I18n::Phrase> MainWindow::withheldFields() const
{
    if (!Modem::CommandTable::isRow(m_fieldsRow))
        return std::nullopt;
    const std::optional<Modem::Setting> setting = m_table.withheldSetting(m_fieldsRow, m_fieldsType);
    if (!setting)
        return std::nullopt;
    return m_settings.notSent(*setting, shownCommand());
}

void MainWindow::fillCommandFields(const Modem::Send &send)
{
    m_fieldsRow = send.row;
    m_fieldsType = m_modemType;
    ui->commandField->setText(send.cell.command);
    m_userValue->load(send.cell.userValue);
    ui->appendixField->setText(send.cell.appendix);
    // The access code and the SMTP password are never shown in the clear.
    using Part = Modem::CommandTable::Part;
    const auto echo = [&](Part part) {
        return Modem::CommandTable::holdsSecret(send.row, m_modemType, part) ? QLineEdit::Password : QLineEdit::Normal;
    };
    ui->userValueField->setEchoMode(echo(Part::UserValue));
    ui->appendixField->setEchoMode(echo(Part::Appendix));
}

bool MainWindow::sendRow(int row)
{
    ui->parameterList->setCurrentIndex(row); // a selection by the program runs no pick handler
    fillCommandFields(Modem::tableSend(m_table, row, m_modemType));
    return sendCommandFields();
}

// --- timed sequences ---------------------------------------------------------------------------

// While a sequence runs, neither can be started (the runner greys them with the rest it holds).
void MainWindow::enableSequenceButtons()
{
    const bool connected = ui->disconnectButton->isEnabled();
    ui->autosetButton->setEnabled(connected && !m_sequences->running());
    ui->sendAllButton->setEnabled(connected && m_dataLoaded && !m_sequences->running());
}

void MainWindow::onAutosetClicked()
{
    m_answers->showEnd();
    m_verdicts->beginRun();
    m_sequences->start(SequenceRunner::Sequence::Autoset);
    enableSequenceButtons();
}

void MainWindow::onSendAllClicked()
{
    m_recorder->sendAllBegins(m_set);
    m_answers->showEnd();
    m_verdicts->beginRun();
    m_sequences->start(SequenceRunner::Sequence::SendAll);
    enableSequenceButtons();
}

std::optional<Modem::Send> MainWindow::sendFor(const Modem::ScheduleStep &step) const
{
    return Modem::stepSend(step, m_table, m_modemType, ui->invertAlertBox->isChecked(), m_set);
}

bool MainWindow::sendListedRow(int row) { return sendRow(row); }

bool MainWindow::sendWithValue(const Modem::Send &send)
{
    fillCommandFields(send);
    return sendCommandFields();
}

std::array<GlyphButton *, 5> MainWindow::stepButtons() const
{
    return {ui->autosetButton, ui->setPhoneNumbersButton, ui->deletePhoneNumbersButton, ui->setIdentityButton,
            ui->setSmsTextButton};
}

// What a run greys: every control that sends, opens an entry dialog (which sends and changes the
// set), loads a set, or fills the expert fields that a send takes. Disconnect ends a run and the
// flags only change words, so they stay; so does Save, which only reads the set, and nothing can
// change the set while these are greyed. "invert alert" stays too: each alert step reads it.
std::vector<QWidget *> MainWindow::heldWhileRunning() const
{
    return {ui->autosetButton,
            ui->setPhoneNumbersButton,
            ui->deletePhoneNumbersButton,
            ui->setIdentityButton,
            ui->setSmsTextButton,
            ui->sendAllButton,
            ui->loadButton,
            ui->sendButton,
            ui->parameterList,
            ui->commandField,
            ui->userValueField,
            ui->appendixField,
            ui->freeLineField};
}
