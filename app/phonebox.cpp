#include "phonebox.h"
#include "ui_phonebox.h"

#include "dialogsupport.h"
#include "lineinput.h"

#include <QButtonGroup>

TPhoneBox::TPhoneBox(ConfigurationSet &set, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TPhoneBox>())
    , m_set(set)
{
    ui->setupUi(this);
    DialogSupport::prepareWindow(this);
    DialogSupport::prepareButtons(this, ui->BitBtn1, ui->BitBtn2);
    m_input = new LineInput(ui->MaskEdit1, Positions, LineInput::Accepts::PhoneNumber);
    m_slots = DialogSupport::slotGroup(ui->RadioGroup1);
    connect(m_slots, &QButtonGroup::idToggled, this, [this](int slot, bool checked) {
        if (checked)
            RadioGroup1Click(slot);
    });
    // Only the user's changes store: a load by the program keeps the stored number as it is.
    connect(ui->MaskEdit1, &QLineEdit::textEdited, this, &TPhoneBox::MaskEdit1Change);
}

TPhoneBox::~TPhoneBox() = default;

void TPhoneBox::setCaptions(const QString &title, const QString &selector, const QString &confirm,
                            const QString &cancel)
{
    setWindowTitle(title);
    ui->RadioGroup1->setTitle(selector);
    ui->BitBtn1->setText(confirm);
    ui->BitBtn2->setText(cancel);
}

void TPhoneBox::openOnFirstSlot()
{
    m_slots->button(1)->setChecked(true); // runs RadioGroup1Click when the slot really changes
    loadField(1);
}

int TPhoneBox::selectedSlot() const { return m_slots->checkedId(); }
QLineEdit *TPhoneBox::numberField() const { return ui->MaskEdit1; }

QString TPhoneBox::fieldValue() const { return ui->MaskEdit1->text(); }

void TPhoneBox::RadioGroup1Click(int slot) { loadField(slot); }

void TPhoneBox::MaskEdit1Change() { m_set.phoneNumber(selectedSlot()) = StripSpaces(fieldValue()); }

void TPhoneBox::loadField(int slot)
{
    // A number from a file is shown as it stands ("+", blanks and all); it loses its blanks when
    // it is sent.
    m_input->load(m_set.phoneNumber(slot));
    ui->MaskEdit1->setCursorPosition(0);
}
