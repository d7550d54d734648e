/*
 * Shows the maker's name, web address and author line, and hands the address to the desktop when
 * its label is clicked. The constructor does all the setup, with setupUi() first, since logo size
 * and label positions are read from the form. The close button leads to onConnectClicked(), which
 * hides the window and leaves its contents in place.
 */
#include "app/infowindow.h"
#include "ui_infowindow.h"

#include "app/artwork.h"
#include "app/dialogsupport.h"

#include <QDesktopServices>
#include <QUrl>

InfoWindow::InfoWindow(const QString &makerName, const QString &webAddress, const QString &authorLine, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoWindow>())
{
    ui->setupUi(this);
    DialogSupport::prepareWindow(this);
    setModal(false);
    ui->logo->setPixmap(Artwork::logo(ui->logo->size()));
    ui->makerNameLabel->setText(makerName);
    ui->webAddressLabel->setText(webAddress);
    ui->authorLabel->setText(authorLine);
    ui->makerNameLabel->adjustSize();
    ui->webAddressLabel->adjustSize();
    // The author line wraps before the button beside it.
    ui->authorLabel->setWordWrap(true);
    ui->authorLabel->setFixedWidth(ui->closeButton->x() - ui->authorLabel->x() - 6);
    ui->authorLabel->adjustSize();

    // font() and palette() give copies, so the underline and the blue take effect only once they
    // are set back on the label.
    QFont link = ui->webAddressLabel->font();
    link.setUnderline(true);
    ui->webAddressLabel->setFont(link);
    QPalette palette = ui->webAddressLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    ui->webAddressLabel->setPalette(palette);

    ui->closeButton->setIcon(Artwork::glyph(Artwork::Glyph::Confirm));
    connect(ui->webAddressLabel, &ClickableLabel::clicked, this, &InfoWindow::onAddressClicked);
    connect(ui->closeButton, &QPushButton::clicked, this, &InfoWindow::onConnectClicked);
}

InfoWindow::~InfoWindow() = default;

void InfoWindow::onAddressClicked()
{
    // The address is a setting: only a web address goes to the desktop's handler.
    const QUrl url(ui->webAddressLabel->text(), QUrl::StrictMode);
    // StrictMode makes a malformed address invalid instead of mending it. An address without a
    // scheme or without a host opens nothing.
    if (url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty())
        QDesktopServices::openUrl(url);
}

void InfoWindow::onConnectClicked() { hide(); }
