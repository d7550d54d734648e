#pragma once

#include <QValidator>

class QButtonGroup;
class QPushButton;
class QDialog;
class QGroupBox;
class QLineEdit;

// What the entry dialogs share: their window, their slot selector and their typing limit.
namespace DialogSupport {

// Sizeable window with system menu, minimise and maximise buttons, 8 pt font, centred on screen.
void prepareWindow(QDialog *dialog);

// Confirm closes the dialog with OK (and is the default button), cancel with Cancel.
void prepareButtons(QDialog *dialog, QPushButton *confirm, QPushButton *cancel);

// The radio buttons of `box` as one exclusive group, with ids 1 to n in their order.
QButtonGroup *slotGroup(QGroupBox *box);

} // namespace DialogSupport

// Limits what the user can type to `limit` characters. Text the program puts in the field is
// shown whole, however long, and the user may still shorten it.
class TypingLimit : public QValidator
{
public:
    TypingLimit(int limit, QLineEdit *field);
    State validate(QString &input, int &pos) const override;

private:
    int m_limit;
    QLineEdit *m_field;
};
