/*
 * Lets the user edit one identity, which passes through a SingleLineValidator both in load() and
 * in identity(). setupUi() has to run first, because the support functions and the validator take
 * the widgets it makes. The outcome is the dialog's accept or reject.
 */
#include "app/identitydialog.h"
#include "ui_identitydialog.h"

#include "app/dialogsupport.h"
#include "app/singlelinevalidator.h"

IdentityDialog::IdentityDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::IdentityDialog>())
{
    ui->setupUi(this);
    DialogSupport::prepareWindow(this);
    DialogSupport::prepareButtons(this, ui->confirmButton, ui->cancelButton);
    m_input = new SingleLineValidator(ui->identityField, TypingLimit);
}

IdentityDialog::~IdentityDialog() = default;

void IdentityDialog::setCaptions(const QString &title, const QString &confirm, const QString &cancel)
{
    setWindowTitle(title);
    ui->confirmButton->setText(confirm);
    ui->cancelButton->setText(cancel);
}

void IdentityDialog::load(const QString &identity) { m_input->load(identity); }

QString IdentityDialog::identity() const { return m_input->text(); }
