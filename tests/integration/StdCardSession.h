// A test on the whole stack (StdCardStack): the driver started before the test, stopped after
// it, and no kernel handle or registry key left open by the driver and the library.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/integration/StdCardStack.h"

class StdCardSession : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static unsigned CardGpRegister() { return StdCardStack::CardGpRegister(); }

    StdCardStack m_stack;
    unsigned m_nHandlesBefore = 0;
    std::string m_handleKindsBefore;
    unsigned m_nKeysBefore = 0;
};
