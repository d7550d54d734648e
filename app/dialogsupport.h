#pragma once

class QButtonGroup;
class QPushButton;
class QDialog;
class QGroupBox;

// What the entry dialogs share: their window and their slot selector.
namespace DialogSupport {

// Sizeable window with system menu, minimise and maximise buttons, 8 pt font, centred on screen.
void prepareWindow(QDialog *dialog);

// Confirm closes the dialog with OK (and is the default button), cancel with Cancel.
void prepareButtons(QDialog *dialog, QPushButton *confirm, QPushButton *cancel);

// The radio buttons of `box` as one exclusive group, with ids 1 to n in their order.
QButtonGroup *slotGroup(QGroupBox *box);

} // namespace DialogSupport
