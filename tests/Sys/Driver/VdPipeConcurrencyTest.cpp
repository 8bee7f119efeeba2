// Several threads connect and disconnect pipes on the same two devices at once: every nested
// unregister ends on the thread that started it, so no thread's disconnect is lost.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/Sys/Driver/RootDeviceFixture.h"

namespace
{
using PipeConcurrencyTest = RootDeviceTest;

TEST_F(PipeConcurrencyTest, ConcurrentConnectsAndDisconnectsLeaveNothingBehind)
{
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 50;
    TestBoard* pBoard = AddBoard();
    TestBoardChip* pFramer = AddChip(pBoard, 0);
    TestBoardChip* pDsp = AddChip(pBoard, 1);
    // Filled before the first thread starts; from then on the threads only read the vector, each
    // its own element.
    std::vector<VdPipe*> apPipes;
    for (int i = 0; i < THREADS; ++i)
    {
        apPipes.push_back(CreatePipe(64));
    }
    std::atomic<int> nFailures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i)
    {
        // The index i is captured by value because the loop counter moves on while the thread
        // runs. The other locals are captured by reference, which holds because the joins below
        // come before they go out of scope.
        threads.emplace_back(
            [&, i]
            {
                BYTE abMask[VD_BITMASK_TIMESLOTS] = {};
                abMask[i] = 0xFF; // each thread its own time slot
                for (int nRound = 0; nRound < ROUNDS; ++nRound)
                {
                    // The chain stops at the first step that fails, so a round adds at most 1 to
                    // nFailures, however many of its steps could not be done.
                    bool bOk = pFramer->ConnectPipe(apPipes[i], VD_PIPE_END_TO, 0, abMask, sizeof(abMask)) ==
                                   ZOR_S_OK &&
                               pDsp->ConnectPipe(apPipes[i], VD_PIPE_END_FROM, 0, abMask, sizeof(abMask)) ==
                                   ZOR_S_OK &&
                               apPipes[i]->DisconnectEnd(VD_PIPE_END_TO) == ZOR_S_OK &&
                               apPipes[i]->DisconnectEnd(VD_PIPE_END_FROM) == ZOR_S_OK;
                    nFailures += bOk ? 0 : 1;
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, nFailures.load());
    EXPECT_EQ(0u, pFramer->GetPipeConnectionCount());
    EXPECT_EQ(0u, pDsp->GetPipeConnectionCount());
    // Counting connections alone would miss a time slot left marked after its connection went, so
    // the map is read slot by slot.
    for (DWORD nTs = 0; nTs < VD_BITMASK_TIMESLOTS; ++nTs)
    {
        EXPECT_EQ(VD_TIMESLOT_FREE, pFramer->GetInUseMap(0)[nTs]) << nTs;
    }
}
} // namespace
