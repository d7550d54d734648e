#pragma once

#include "app/sequencerunner.h"
#include "modem/modemtypes.h"
#include "support/windowtest.h"

#include <QCheckBox>

// The fixture of the tests that run the timed sequences: the window connected, with or without
// "invert alert", and the sequences' clock played by the test.
class SequenceTest : public WindowTest
{
protected:
    void connectAs(Modem::ModemType type, bool invert = false)
    {
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton); // "invert alert" shows after the first switch
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        child<QCheckBox>("invertAlertBox")->setChecked(invert);
        WindowTest::connectAs(type);
        window->modemLink()->setPollWait(0); // the driven clock does not wait for bytes
    }

    // Plays the clock of a run without waiting for it: five 20 ms sequence ticks to each 100 ms
    // poll tick, with no return to the event loop in between, so the real timers stay out of it.
    // Returns the number of poll ticks the run took.
    int drive(const char *sequenceTimer, void (SequenceRunner::*tick)(), int maxPolls = 1000)
    {
        int polls = 0;
        for (int i = 1; timer(sequenceTimer)->isActive() && polls < maxPolls; ++i) {
            (window->sequenceRunner()->*tick)();
            if (i % 5 == 0) {
                window->onPollTimer();
                ++polls;
            }
        }
        return polls;
    }
};
