#include "editbox.h"
#include "ui_editbox.h"

#include "dialogsupport.h"

TEditBox::TEditBox(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TEditBox>())
{
    ui->setupUi(this);
    DialogSupport::prepareWindow(this);
    DialogSupport::prepareButtons(this, ui->BitBtn1, ui->BitBtn2);
    ui->Edit1->setValidator(new ::TypingLimit(TypingLimit, ui->Edit1));
}

TEditBox::~TEditBox() = default;

void TEditBox::setCaptions(const QString &title, const QString &confirm, const QString &cancel)
{
    setWindowTitle(title);
    ui->BitBtn1->setText(confirm);
    ui->BitBtn2->setText(cancel);
}

QLineEdit *TEditBox::identityField() const { return ui->Edit1; }
