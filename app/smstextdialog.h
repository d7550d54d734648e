#pragma once

#include "modem/configurationset.h"

#include <QDialog>

#include <memory>

class SingleLineValidator;
class QButtonGroup;

namespace Ui {
class SmsTextDialog;
}

// Enters the SMS texts of alarm inputs 1-3. What the user types is stored at once.
class SmsTextDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TypingLimit = 120;

    explicit SmsTextDialog(ConfigurationSet &set, QWidget *parent = nullptr);
    ~SmsTextDialog() override;

    void setCaptions(const QString &title, const QString &selector, const QString &confirm, const QString &cancel);
    void openOnFirstSlot();
    int selectedSlot() const;
    // What the field holds, as it is sent and stored.
    QString text() const;

public slots:
    void onSlotPicked(int channel);
    void onTextEdited();

private:
    std::unique_ptr<Ui::SmsTextDialog> ui;
    ConfigurationSet &m_set;
    QButtonGroup *m_slots;
    SingleLineValidator *m_input;
};
