#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class InfoWindow;
}

// Who made the tool, with a link to the maker's web page. Not modal; closing only hides it.
class InfoWindow : public QDialog
{
    Q_OBJECT

public:
    InfoWindow(const QString &makerName, const QString &webAddress, const QString &authorLine,
               QWidget *parent = nullptr);
    ~InfoWindow() override;

public slots:
    void onAddressClicked();
    void onConnectClicked();

private:
    std::unique_ptr<Ui::InfoWindow> ui;
};
