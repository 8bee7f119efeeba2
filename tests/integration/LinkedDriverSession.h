// The whole stack on the simulated standard card (StdCardStack), but with the driver's stream
// entries linked into the test program instead of loaded from ZorDrv.dll, so that a test can hand
// a request record to the driver's I/O-control callback as the stream shell does and read the
// completion status that the shell keeps to itself.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "Osa/OsaIrp.h"
#include "tests/integration/StdCardStack.h"

class LinkedDriverSession : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One request as the stream shell hands it on: the caller's buffers and lengths as given.
    OsaIrp Send(DWORD nCode, void* pRequest, DWORD cbRequest, void* pReply, DWORD cbReply);

    // Starts the driver and opens "ZOR1:" (SetUp does it after the card's insertion).
    void StartDriver();
    // Closes "ZOR1:" and stops the driver (TearDown does it too): what the driver held is then
    // closed again, so that the kernel handles and registry keys open before the start remain.
    void StopDriver();

    StdCardStack m_stack;
    HANDLE m_hDriver = INVALID_HANDLE_VALUE;
    bool m_bStarted = false;
    DWORD m_nHandlesBefore = 0; // open after the card's insertion, before the driver's start
    DWORD m_nKeysBefore = 0;
};
