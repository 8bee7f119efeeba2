// The card and the application in one test: the driver's call runs on an application thread,
// and the test's thread is the card, which takes one step whenever the application waits (a
// wait in virtual time), so that the card's answers come in the same order on every run.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include <wince_test.h>

inline void RunAsApplication(const std::function<void()>& fn, const std::function<void()>& fnCardStep)
{
    std::atomic<bool> bDone{false};
    std::thread thread(
        [&]
        {
            fn();
            bDone = true;
        });
    while (!bDone.load())
    {
        if (WinceTest::TimedWaiterCount() > 0)
        {
            fnCardStep();
        }
        else
        {
            std::this_thread::yield();
        }
    }
    thread.join();
}
