// A loaded driver with the test board, for the tests of one process: the kernel stand-in is
// reset, the test board takes the standard card's device id, and the driver is unloaded again
// after each test.
#pragma once

#include <gtest/gtest.h>
#include <wince_test.h>

#include "Sys/Driver/VdBoardClassTable.h"
#include "tests/Sys/Driver/DriverSession.h"
#include "tests/support/TestBoard.h"

class DriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::ResetAll();
        WinceTest::UseVirtualTime(true);
        m_pFormerClass =
            VdBoardClassTable::SetClassInfo(DRIVER_TEST_BOARD_DEVICE_ID, &TestBoard::s_ClassInfo);
        ASSERT_TRUE(m_session.Load());
    }

    void TearDown() override
    {
        m_session.Unload();
        (void)VdBoardClassTable::SetClassInfo(DRIVER_TEST_BOARD_DEVICE_ID, m_pFormerClass);
        WinceTest::ResetAll();
    }

    TestBoard* Board() const { return static_cast<TestBoard*>(static_cast<VdDevice*>(m_session.Board())); }
    DWORD BoardHandle() const { return Board()->GetHandle(); }

    DriverSession m_session;
    const VdClassInfo* m_pFormerClass = nullptr;
};
