/*
 * Gives dialogs a common window, wires their confirm and cancel buttons and numbers the radio
 * buttons of a box. The functions work on widgets that exist already, so the dialogs call them
 * after setupUi().
 */
#include "app/dialogsupport.h"

#include "app/artwork.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace DialogSupport {

void prepareWindow(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                           | Qt::WindowCloseButtonHint);
    dialog->setAttribute(Qt::WA_QuitOnClose, false); // the program ends with its main window
    QFont font = dialog->font();
    font.setPointSize(8);
    dialog->setFont(font);
    // Subtracting the dialog's own centre turns the screen's centre into a top left corner: 400 by
    // 300 on a free area of 1920 by 1080 goes to (760, 390).
    if (const QScreen *screen = dialog->screen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

void prepareButtons(QDialog *dialog, QPushButton *confirm, QPushButton *cancel)
{
    confirm->setIcon(Artwork::glyph(Artwork::Glyph::Confirm));
    cancel->setIcon(Artwork::glyph(Artwork::Glyph::Cancel));
    confirm->setDefault(true);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

QButtonGroup *slotGroup(QGroupBox *box)
{
    auto *group = new QButtonGroup(box);
    int id = 1;
    for (QRadioButton *button : box->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        group->addButton(button, id++);
    // The box needs at least one radio button as a direct child, as there is no button with id 1
    // otherwise.
    group->button(1)->setChecked(true);
    return group;
}

} // namespace DialogSupport
