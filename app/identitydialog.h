#pragma once

#include <QDialog>

#include <memory>

class SingleLineValidator;

namespace Ui {
class IdentityDialog;
}

// Enters the device identity. Nothing is stored here: the caller stores it after the send.
class IdentityDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TypingLimit = 20;

    explicit IdentityDialog(QWidget *parent = nullptr);
    ~IdentityDialog() override;

    void setCaptions(const QString &title, const QString &confirm, const QString &cancel);
    // Shows the stored identity, whole.
    void load(const QString &identity);
    // What the field holds, as it is sent and stored.
    QString identity() const;

private:
    std::unique_ptr<Ui::IdentityDialog> ui;
    SingleLineValidator *m_input;
};
