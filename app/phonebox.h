#pragma once

#include "configurationset.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QLineEdit;

namespace Ui {
class TPhoneBox;
}

// Enters or deletes destination numbers 1-5. What the user types is stored in the configuration
// set at once, whether or not the dialog is then confirmed.
class TPhoneBox : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Positions = 20;

    explicit TPhoneBox(ConfigurationSet &set, QWidget *parent = nullptr);
    ~TPhoneBox() override;

    void setCaptions(const QString &title, const QString &selector, const QString &confirm, const QString &cancel);
    // Selects slot 1 and shows its stored number.
    void openOnFirstSlot();
    int selectedSlot() const;
    QLineEdit *numberField() const;
    // The 20 positions, each blank read as a space.
    QString fieldValue() const;
    // The input mask that shows `number` as the field shows a stored number.
    static QString maskFor(const QString &number);

public slots:
    void RadioGroup1Click(int slot);
    void MaskEdit1Change();

private:
    void loadField(int slot);

    std::unique_ptr<Ui::TPhoneBox> ui;
    ConfigurationSet &m_set;
    QButtonGroup *m_slots;
};
