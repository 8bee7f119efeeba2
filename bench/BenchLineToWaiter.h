// The card's interrupt line to an application's waiting thread: the card reports itself absent
// (the pending register's ungated bit), the board's interrupt service posts its invalid-
// interrupt event, and the thread that waits on the event queue's user event wakes. One waiting
// thread serves every round and is seen blocked in the kernel before the line rises, so that its
// start-up is not timed. Each round takes the time from just before the knob raises the line to
// the waiter running; the yardstick is one wake-up of a thread on a condition variable of this
// process, measured alongside.
#pragma once

#include <stdint.h>

struct LineToWaiterFigures
{
    double nMedianUs = 0;     // line raised to the application's thread
    double nThreadWakeUs = 0; // the machine's own thread wake-up, median
    uint32_t nRounds = 0;     // rounds that completed
};

// Opens the board with its own queue, runs nRounds rounds and closes what it opened; false
// when the board could not be set up or a round's event never came.
bool MeasureLineToWaiter(uint32_t nRounds, LineToWaiterFigures* pFigures);

// Processor time of the whole process over nMilliseconds of doing nothing, in milliseconds.
double IdleProcessCpuMs(uint32_t nMilliseconds);
