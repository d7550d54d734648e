/*
 * Disables a set of controls and later restores each one's own state, pairing control and state by
 * index.
 */
#include "app/controllock.h"

ControlLock::ControlLock(const std::vector<QWidget *> &controls)
    : m_controls(controls.begin(), controls.end())
    , m_enabledBefore(controls.size(), true)
{ }

void ControlLock::hold()
{
    if (m_held)
        return;
    m_held = true;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        // The QPointer is null once its widget is deleted; the slot stays, so the indexes still
        // match.
        if (QWidget *control = m_controls[i]) {
            // The control's own state: isEnabled() would also say what its parent is.
            m_enabledBefore[i] = !control->testAttribute(Qt::WA_ForceDisabled);
            control->setEnabled(false);
        }
    }
}

void ControlLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (QWidget *control = m_controls[i])
            control->setEnabled(m_enabledBefore[i]);
    }
}
