/*
 * Shows the SMS text of the picked slot in one field and writes what the user changes back to
 * m_set at once, by way of text(), so that the mark of a loaded line feed is stored as a line feed
 * again.
 */
#include "app/smstextdialog.h"
#include "ui_smstextdialog.h"

#include "app/dialogsupport.h"
#include "app/singlelinevalidator.h"

#include <QButtonGroup>

SmsTextDialog::SmsTextDialog(ConfigurationSet &set, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::SmsTextDialog>())
    , m_set(set)
{
    ui->setupUi(this);
    DialogSupport::prepareWindow(this);
    DialogSupport::prepareButtons(this, ui->confirmButton, ui->cancelButton);
    m_input = new SingleLineValidator(ui->textField, TypingLimit);
    m_slots = DialogSupport::slotGroup(ui->slotGroup);
    connect(m_slots, &QButtonGroup::idToggled, this, [this](int channel, bool checked) {
        if (checked)
            onSlotPicked(channel);
    });
    // textEdited follows the user's edits but not setText(), so loading a slot does not write to
    // the set.
    connect(ui->textField, &QLineEdit::textEdited, this, &SmsTextDialog::onTextEdited);
}

SmsTextDialog::~SmsTextDialog() = default;

void SmsTextDialog::setCaptions(const QString &title, const QString &selector, const QString &confirm,
                                const QString &cancel)
{
    setWindowTitle(title);
    ui->slotGroup->setTitle(selector);
    ui->confirmButton->setText(confirm);
    ui->cancelButton->setText(cancel);
}

void SmsTextDialog::openOnFirstSlot()
{
    // With slot 1 already checked setChecked() emits no signal; the direct call makes sure its
    // text is loaded.
    m_slots->button(1)->setChecked(true);
    onSlotPicked(1);
}

int SmsTextDialog::selectedSlot() const { return m_slots->checkedId(); }

void SmsTextDialog::onSlotPicked(int channel) { m_input->load(m_set.smsText(channel)); }

QString SmsTextDialog::text() const { return m_input->text(); }

void SmsTextDialog::onTextEdited() { m_set.smsText(selectedSlot()) = text(); }
