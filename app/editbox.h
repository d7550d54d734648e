#pragma once

#include <QDialog>

#include <memory>

class LineInput;
class QLineEdit;

namespace Ui {
class TEditBox;
}

// Enters the device identity. Nothing is stored here: the caller stores it after the send.
class TEditBox : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TypingLimit = 20;

    explicit TEditBox(QWidget *parent = nullptr);
    ~TEditBox() override;

    void setCaptions(const QString &title, const QString &confirm, const QString &cancel);
    QLineEdit *identityField() const;
    // Shows the stored identity, whole.
    void load(const QString &identity);

private:
    std::unique_ptr<Ui::TEditBox> ui;
    LineInput *m_input;
};
