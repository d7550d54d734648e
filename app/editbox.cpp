/*
 * Joins a form of one text field and two buttons into a dialog, with a LineInput holding typed
 * text to TypingLimit. setupUi() has to run first, since the later steps take the widgets it
 * makes.
 */
#include "editbox.h"
#include "ui_editbox.h"

#include "dialogsupport.h"
#include "lineinput.h"

TEditBox::TEditBox(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TEditBox>())
{
    ui->setupUi(this);
    DialogSupport::prepareWindow(this);
    DialogSupport::prepareButtons(this, ui->BitBtn1, ui->BitBtn2);
    m_input = new LineInput(ui->Edit1, TypingLimit);
}

TEditBox::~TEditBox() = default;

void TEditBox::setCaptions(const QString &title, const QString &confirm, const QString &cancel)
{
    setWindowTitle(title);
    ui->BitBtn1->setText(confirm);
    ui->BitBtn2->setText(cancel);
}

QLineEdit *TEditBox::identityField() const { return ui->Edit1; }

void TEditBox::load(const QString &identity) { m_input->load(identity); }
