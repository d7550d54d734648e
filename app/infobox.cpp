/*
 * Fills a form with the maker's name, address and author line, dresses the address as a link and
 * opens it on a click. The labels are resized after their texts are set, as their size follows
 * from the text. The button only hides the window, which keeps its contents.
 */
#include "infobox.h"
#include "ui_infobox.h"

#include "artwork.h"
#include "dialogsupport.h"

#include <QDesktopServices>
#include <QStyle>
#include <QUrl>

TInfoBox::TInfoBox(const QString &makerName, const QString &webAddress, const QString &authorLine, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TInfoBox>())
{
    ui->setupUi(this);
    DialogSupport::prepareWindow(this);
    setModal(false);
    ui->Image1->setPixmap(Artwork::logo(ui->Image1->size()));
    ui->Label2->setText(makerName);
    ui->Label4->setText(webAddress);
    ui->Label1->setText(authorLine);
    ui->Label2->adjustSize();
    ui->Label4->adjustSize();
    // The author line wraps before the button beside it.
    ui->Label1->setWordWrap(true);
    // Leaves 6 px before the button: with the button at x = 300 and the label at 10 the width is
    // 284. It is fixed before adjustSize(), so that the height suits the wrapped text.
    ui->Label1->setFixedWidth(ui->BitBtn1->x() - ui->Label1->x() - 6);
    ui->Label1->adjustSize();

    QFont link = ui->Label4->font();
    link.setUnderline(true);
    ui->Label4->setFont(link);
    QPalette palette = ui->Label4->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    ui->Label4->setPalette(palette);

    ui->BitBtn1->setIcon(Artwork::standardIcon(QStyle::SP_DialogOkButton));
    connect(ui->Label4, &ClickableLabel::clicked, this, &TInfoBox::Label4Click);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TInfoBox::BitBtn1Click);
}

TInfoBox::~TInfoBox() = default;

void TInfoBox::Label4Click()
{
    // The address is a setting: only a web address goes to the desktop's handler.
    const QUrl url(ui->Label4->text(), QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty())
        QDesktopServices::openUrl(url);
}

void TInfoBox::BitBtn1Click() { hide(); }
