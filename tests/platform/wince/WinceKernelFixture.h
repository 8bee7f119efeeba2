// Every kernel test starts and ends with the stand-in's defaults.
#pragma once

#include <gtest/gtest.h>
#include <wince_test.h>

class WinceKernelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::ResetAll();
        WinceTest::SetMessageBoxQuiet(true);
    }
    void TearDown() override { WinceTest::ResetAll(); }
};
