/*
 * Edits the SMS text of one channel at a time: picking a channel button loads its text from m_set
 * into the field, and what the user types is written back to m_set at once, before the dialog is
 * confirmed.
 */
#include "smsbox.h"
#include "ui_smsbox.h"

#include "dialogsupport.h"
#include "lineinput.h"

#include <QButtonGroup>

TSMSBox::TSMSBox(ConfigurationSet &set, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TSMSBox>())
    , m_set(set)
{
    ui->setupUi(this);
    DialogSupport::prepareWindow(this);
    DialogSupport::prepareButtons(this, ui->BitBtn1, ui->BitBtn2);
    m_input = new LineInput(ui->MaskEdit1, TypingLimit);
    m_slots = DialogSupport::slotGroup(ui->RadioGroup1);
    // idToggled also reports the button that loses its check, and that one must not load.
    connect(m_slots, &QButtonGroup::idToggled, this, [this](int channel, bool checked) {
        if (checked)
            RadioGroup1Click(channel);
    });
    connect(ui->MaskEdit1, &QLineEdit::textEdited, this, &TSMSBox::MaskEdit1Change);
}

TSMSBox::~TSMSBox() = default;

void TSMSBox::setCaptions(const QString &title, const QString &selector, const QString &confirm, const QString &cancel)
{
    setWindowTitle(title);
    ui->RadioGroup1->setTitle(selector);
    ui->BitBtn1->setText(confirm);
    ui->BitBtn2->setText(cancel);
}

void TSMSBox::openOnFirstSlot()
{
    // setChecked() signals nothing when button 1 is already checked, so the direct call below
    // loads the field in that case too.
    m_slots->button(1)->setChecked(true);
    RadioGroup1Click(1);
}

int TSMSBox::selectedSlot() const { return m_slots->checkedId(); }
QLineEdit *TSMSBox::textField() const { return ui->MaskEdit1; }

void TSMSBox::RadioGroup1Click(int channel) { m_input->load(m_set.smsText(channel)); }

void TSMSBox::MaskEdit1Change() { m_set.smsText(selectedSlot()) = ui->MaskEdit1->text(); }
