#include "app/editablelist.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>

namespace EditableList {
namespace {

// Gives the completer its model at the first event that may complete: focus, a key or an input
// method's text, whether it comes to the list (which hands it to its field) or to the field.
class ModelOnFirstUse : public QObject
{
public:
    ModelOnFirstUse(QComboBox *combo, QCompleter *completer)
        : QObject(combo)
        , m_combo(combo)
        , m_completer(completer)
    {
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::FocusIn || type == QEvent::KeyPress || type == QEvent::InputMethod) {
            m_completer->setModel(m_combo->model());
            m_combo->removeEventFilter(this);
            m_combo->lineEdit()->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QComboBox *m_combo;
    QCompleter *m_completer;
};

} // namespace

void make(QComboBox *combo)
{
    // What setEditable(true) does to a list that is placed and not yet shown, but for its pop-up.
    auto *field = new QLineEdit(combo);
    field->setPalette(combo->palette());
    // The completer QComboBox makes for a field without one, as it sets it up.
    auto *completer = new QCompleter(field);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCompletionColumn(combo->modelColumn());
    field->setCompleter(completer);
    combo->setLineEdit(field);
    combo->setCompleter(completer);
    new ModelOnFirstUse(combo, completer);
}

} // namespace EditableList
