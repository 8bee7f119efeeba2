/*
 * Brackets each test with a leak check: handles and keys are counted with the card in but the
 * driver not yet started, and compared after the driver stops, before Stop resets the simulated
 * system.
 */
#include "tests/integration/StdCardSession.h"

#include <wince_test.h>

void StdCardSession::SetUp()
{
    ASSERT_TRUE(m_stack.InsertCard());
    m_nHandlesBefore = WinceTest::OpenHandleCount();
    m_handleKindsBefore = WinceTest::OpenHandleKinds();
    m_nKeysBefore = WinceTest::OpenKeyCount();
    ASSERT_TRUE(m_stack.StartDriver());
}

// The driver unloaded: what it and the library opened is closed again.
void StdCardSession::TearDown()
{
    m_stack.StopDriver();
    EXPECT_EQ(m_nHandlesBefore, WinceTest::OpenHandleCount())
        << "open before the driver: " << m_handleKindsBefore
        << "; after it: " << WinceTest::OpenHandleKinds();
    EXPECT_EQ(m_nKeysBefore, WinceTest::OpenKeyCount());
    m_stack.Stop();
}
