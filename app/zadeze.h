#pragma once

#include "commandtable.h"
#include "modemtypes.h"
#include "languages.h"
#include "toolsettings.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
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

public slots:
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

private:
    void FormCreate();
    void FormResize();
    void setupPictures();
    void connectSignals();
    void showNoPortMessage();

    std::unique_ptr<Ui::TZADEze> ui;
    ToolSettings m_settings;
    Modem::CommandTable m_table;
    int m_modemType = Modem::GenPro25e;
    int m_baudIndex = 0;
    I18n::Language m_language = I18n::Language::English;
    QStringList m_messageTexts;
    bool m_noPortShown = false;

    QTimer *Timer1;
    QTimer *Timer2;
    QTimer *Timer3;
};

// The entry of `combo` that its text selects, or -1 for typed text that matches no entry.
int selectedEntry(const QComboBox *combo);
