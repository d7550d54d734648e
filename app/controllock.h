#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

// Greys a set of controls for a while and gives each back the state it had of its own: one that was
// disabled for another reason (no line, nothing loaded) stays disabled, one greyed only by its
// parent comes back enabled to it. The release undoes whatever set a held control's state
// meanwhile: what greys one for a reason of its own (Disconnect) does so after the release.
class ControlLock
{
public:
    explicit ControlLock(const std::vector<QWidget *> &controls);

    bool isHeld() const { return m_held; }
    // Greys every control; nothing while held already, so the states kept stay those of before.
    void hold();
    // Gives every control back its state; nothing while not held.
    void release();

private:
    std::vector<QPointer<QWidget>> m_controls;
    std::vector<bool> m_enabledBefore;
    bool m_held = false;
};
