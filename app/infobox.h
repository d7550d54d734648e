#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TInfoBox;
}

// Who made the tool, with a link to the maker's web page. Not modal; closing only hides it.
class TInfoBox : public QDialog
{
    Q_OBJECT

public:
    TInfoBox(const QString &makerName, const QString &webAddress, const QString &authorLine, QWidget *parent = nullptr);
    ~TInfoBox() override;

public slots:
    void Label4Click();
    void BitBtn1Click();

private:
    std::unique_ptr<Ui::TInfoBox> ui;
};
