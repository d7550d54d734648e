#pragma once

#include "modem/configurationset.h"

#include <QDialog>

#include <memory>

class SingleLineValidator;
class QButtonGroup;
class QLineEdit;

namespace Ui {
class PhoneNumberDialog;
}

// Enters or deletes destination numbers 1-5. What the user types is stored in the configuration
// set at once, whether or not the dialog is then confirmed.
class PhoneNumberDialog : public QDialog
{
    Q_OBJECT

public:
    // What typing may fill; a longer number from a file is shown whole.
    static constexpr int Positions = 20;

    explicit PhoneNumberDialog(ConfigurationSet &set, QWidget *parent = nullptr);
    ~PhoneNumberDialog() override;

    void setCaptions(const QString &title, const QString &selector, const QString &confirm, const QString &cancel);
    // Selects slot 1 and shows its stored number.
    void openOnFirstSlot();
    int selectedSlot() const;
    QLineEdit *numberField() const;
    // What the field holds, blanks and all.
    QString fieldValue() const;

public slots:
    void onSlotPicked(int slot);
    void onTextEdited();

private:
    void loadField(int slot);

    std::unique_ptr<Ui::PhoneNumberDialog> ui;
    ConfigurationSet &m_set;
    QButtonGroup *m_slots;
    SingleLineValidator *m_input;
};
