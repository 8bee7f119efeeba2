/*
 * Runs real threads against the request guard, which Shared and Exclusive objects hold for as long
 * as they are in scope. Two tests hold it shared, start a writer that has to wait, and use pauses
 * and atomic flags to see who is inside at which moment. The last one drops the pauses and lets
 * writers and readers compete, counting the overlaps they notice. Each test joins its threads
 * before it reads the final values.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Sys/Driver/VdRequestGuard.h"

namespace
{

// Long enough for the other thread to reach the guard and stop there if it is going to.
void GiveTheOtherThreadTime()
{
    // The pause only gives a faulty guard the chance to show itself. On a very slow machine a test
    // may pass without having provoked the conflict.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(VdRequestGuardConcurrency, AWriterWaitsForTheReadersAndKeepsNewOnesOut)
{
    std::atomic<bool> bWriterIn(false);
    std::atomic<bool> bWriterEntered(false);
    std::atomic<bool> bReaderIn(false);
    std::thread writer;
    {
        VdRequestGuard::Shared reader;
        writer = std::thread(
            [&]
            {
                VdRequestGuard::Exclusive guard;
                bWriterIn = true;
                // Stays true once set, while bWriterIn goes back to false. The main thread waits
                // on this one, so it cannot miss a writer that has already come and gone.
                bWriterEntered = true;
                GiveTheOtherThreadTime();
                // The reader below started while this writer held the guard.
                EXPECT_FALSE(bReaderIn.load());
                bWriterIn = false;
            });
        GiveTheOtherThreadTime();
        EXPECT_FALSE(bWriterIn.load());
    }
    while (!bWriterEntered.load())
    {
        std::this_thread::yield();
    }
    std::thread lateReader(
        [&]
        {
            VdRequestGuard::Shared reader;
            bReaderIn = true;
            EXPECT_FALSE(bWriterIn.load());
        });
    writer.join();
    lateReader.join();
    EXPECT_TRUE(bReaderIn.load());
}

// A request may share the guard again (a request that issues another) while a writer waits.
TEST(VdRequestGuardConcurrency, AReaderSharesAgainWhileAWriterWaits)
{
    std::atomic<bool> bWriterIn(false);
    std::thread writer;
    {
        VdRequestGuard::Shared outer;
        writer = std::thread(
            [&]
            {
                VdRequestGuard::Exclusive guard;
                bWriterIn = true;
            });
        GiveTheOtherThreadTime();
        {
            // If a waiting writer kept every new reader out, this thread would wait for the writer
            // and the writer for the outer guard, and the test would hang.
            VdRequestGuard::Shared inner;
            EXPECT_FALSE(bWriterIn.load());
        }
        EXPECT_FALSE(bWriterIn.load());
    }
    writer.join();
    EXPECT_TRUE(bWriterIn.load());
}

TEST(VdRequestGuardConcurrency, WritersTakeTheGuardOneAtATimeAndReadersCountEach)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> nWritersIn(0);
    std::atomic<int> nReadersIn(0);
    std::atomic<int> nOverlaps(0);
    long nUnderWriter = 0; // touched only by writers
    std::thread threads[2 * kThreads];
    for (int t = 0; t < kThreads; ++t)
    {
        threads[t] = std::thread(
            [&]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    VdRequestGuard::Exclusive guard;
                    // fetch_add answers the count before this writer, so anything but 0 means that
                    // another writer is inside.
                    if (nWritersIn.fetch_add(1) != 0 || nReadersIn.load() != 0)
                    {
                        ++nOverlaps;
                    }
                    ++nUnderWriter;
                    nWritersIn.fetch_sub(1);
                }
            });
        threads[kThreads + t] = std::thread(
            [&]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    VdRequestGuard::Shared guard;
                    nReadersIn.fetch_add(1);
                    if (nWritersIn.load() != 0)
                    {
                        ++nOverlaps;
                    }
                    nReadersIn.fetch_sub(1);
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, nOverlaps.load());
    EXPECT_EQ(kThreads * kRounds, nUnderWriter);
}

} // namespace
