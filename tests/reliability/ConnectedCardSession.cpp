/*
 * Connects the library only after the base set-up has succeeded and releases it before the base
 * tear-down, reversing the order.
 */
#include "tests/reliability/ConnectedCardSession.h"

#include <wince_test.h>

#include <ZorHwDll.h>
#include <ZorResult.h>

void ConnectedCardSession::SetUp()
{
    StdCardSession::SetUp();
    if (HasFatalFailure())
    {
        return;
    }
    WinceTest::UseVirtualTime(true);
    ASSERT_EQ(ZOR_S_OK, ZorDrvConnectLib());
}

void ConnectedCardSession::TearDown()
{
    ZorDrvReleaseLib();
    StdCardSession::TearDown();
}
