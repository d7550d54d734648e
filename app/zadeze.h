#pragma once

#include "answerdisplay.h"
#include "commandtable.h"
#include "configurationset.h"
#include "languages.h"
#include "modemlink.h"
#include "modemtypes.h"
#include "qttranslations.h"
#include "schedules.h"
#include "sends.h"
#include "toolsettings.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class GlyphButton;
class LineInput;
class TEditBox;
class TInfoBox;
class TPhoneBox;
class TSMSBox;
class QComboBox;
class QFileDialog;
class QTimer;

namespace Ui {
class TZADEze;
}

// The main window: connection panel, modem type, simple-mode steps and the expert panel.
class TZADEze : public QWidget
{
    Q_OBJECT

public:
    explicit TZADEze(const ToolSettings &settings = {}, QWidget *parent = nullptr);
    ~TZADEze() override;

    int modemType() const { return m_modemType; }
    int baudIndex() const { return m_baudIndex; }
    const Modem::CommandTable &commandTable() const { return m_table; }
    I18n::Language language() const { return m_language; }
    // MessageTexts, numbered from 1 as in I18n::Message.
    QString messageText(int number) const { return m_messageTexts.value(number - 1); }

    void ApplyLanguage(I18n::Language language);
    // Selects the listed port `port`, if it is listed.
    void selectPort(const QString &port);

    ConfigurationSet &configurationSet() { return m_set; }
    bool dataLoaded() const { return m_dataLoaded; }
    ModemLink *modemLink() const { return m_link; }

    // Loads row `row` of the current modem type into the command fields and sends it.
    bool SendMessage(int row);
    void ladedaten(const QString &fileName);
    void savedaten(const QString &fileName);

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    // Sends the three command fields; false if the bytes could not all be handed to the port.
    bool BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void Timer1Timer();
    // Tells what a poll found; false when the line was lost (and the window disconnected).
    bool reportPoll(const ModemLink::Poll &poll);
    void BitBtn6Click();
    void BitBtn10Click();
    void BitBtn11Click();
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn14Click();
    void Timer2Timer();
    void Timer3Timer();
    void checkCOMs();
    void ComboBox1DropDown();
    void CheckBox1Click();
    void ComboBox2Change(int index);
    void ComboBox4Change(int index);
    void SpeedButton1Click();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // AppMessage: takes the receive notification out of the application's event stream.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormResize();
    void setupPictures();
    void connectSignals();
    void showNoPortMessage();
    void AppMessage(std::uint32_t eventMask, std::int32_t waiting);
    void connectionLost();
    void fillCommandFields(const Modem::Send &send);
    bool sequenceRunning() const;
    void enableSequenceButtons();
    void runSchedule(std::span<const Modem::ScheduleStep> steps, QTimer *timer);
    void runStep(const Modem::ScheduleStep &step, QTimer *timer);
    void sendStep(const Modem::Send &send, bool sendAll);
    void sendFromDialog(const Modem::Send &send, GlyphButton *button);
    void setProgress(int value);
    std::array<GlyphButton *, 5> stepButtons() const;
    void showWaitCursor();
    void restoreCursor();
    void showFileError(const QString &message);

    std::unique_ptr<Ui::TZADEze> ui;
    ToolSettings m_settings;
    ModemLink *m_link;
    Modem::CommandTable m_table;
    int m_modemType = Modem::GenPro25e;
    int m_baudIndex = 0;
    I18n::Language m_language = I18n::Language::English;
    QtTranslations m_qtTranslations;
    QStringList m_messageTexts;
    bool m_noPortShown = false;
    ConfigurationSet m_set;
    bool m_dataLoaded = false;
    qint32 StepCounter = 0;
    bool m_waitCursor = false;
    std::unique_ptr<AnswerDisplay> m_answers;
    LineInput *m_userValue = nullptr;
    TInfoBox *InfoBox = nullptr;
    TEditBox *EditBox = nullptr;
    TPhoneBox *PhoneBox = nullptr;
    TSMSBox *SMSBox = nullptr;
    QFileDialog *OpenDialog1 = nullptr; // made on first use
    QFileDialog *SaveDialog1 = nullptr;

    QTimer *Timer1;
    QTimer *Timer2;
    QTimer *Timer3;
};

// The entry of `combo` that its text selects, or -1 for typed text that matches no entry.
int selectedEntry(const QComboBox *combo);
