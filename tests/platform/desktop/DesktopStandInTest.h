// Every test over the desktop stand-in starts and ends with its defaults.
#pragma once

#include <desktop_test.h>
#include <gtest/gtest.h>

class DesktopStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DesktopTest::ResetAll();
        DesktopTest::SetMessageBoxQuiet(true);
    }
    void TearDown() override { DesktopTest::ResetAll(); }
};
