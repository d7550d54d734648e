#include "app/phonenumberdialog.h"
#include "ui_phonenumberdialog.h"

#include "app/dialogsupport.h"
#include "app/singlelinevalidator.h"

#include <QButtonGroup>

PhoneNumberDialog::PhoneNumberDialog(ConfigurationSet &set, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::PhoneNumberDialog>())
    , m_set(set)
{
    ui->setupUi(this);
    DialogSupport::prepareWindow(this);
    DialogSupport::prepareButtons(this, ui->confirmButton, ui->cancelButton);
    m_input = new SingleLineValidator(ui->numberField, Positions, SingleLineValidator::Accepts::PhoneNumber);
    m_slots = DialogSupport::slotGroup(ui->slotGroup);
    connect(m_slots, &QButtonGroup::idToggled, this, [this](int slot, bool checked) {
        if (checked)
            onSlotPicked(slot);
    });
    // Only the user's changes store: a load by the program keeps the stored number as it is.
    connect(ui->numberField, &QLineEdit::textEdited, this, &PhoneNumberDialog::onTextEdited);
}

PhoneNumberDialog::~PhoneNumberDialog() = default;

void PhoneNumberDialog::setCaptions(const QString &title, const QString &selector, const QString &confirm,
                                    const QString &cancel)
{
    setWindowTitle(title);
    ui->slotGroup->setTitle(selector);
    ui->confirmButton->setText(confirm);
    ui->cancelButton->setText(cancel);
}

void PhoneNumberDialog::openOnFirstSlot()
{
    m_slots->button(1)->setChecked(true); // runs onSlotPicked when the slot really changes
    loadField(1);
}

int PhoneNumberDialog::selectedSlot() const { return m_slots->checkedId(); }
QLineEdit *PhoneNumberDialog::numberField() const { return ui->numberField; }

QString PhoneNumberDialog::fieldValue() const { return m_input->text(); }

void PhoneNumberDialog::onSlotPicked(int slot) { loadField(slot); }

void PhoneNumberDialog::onTextEdited() { m_set.phoneNumber(selectedSlot()) = withoutBlanks(fieldValue()); }

void PhoneNumberDialog::loadField(int slot)
{
    // A number from a file is shown as it stands ("+", blanks and all); it loses its blanks when
    // it is sent.
    m_input->load(m_set.phoneNumber(slot));
    ui->numberField->setCursorPosition(0);
}
