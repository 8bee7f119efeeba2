// Failures that tests arm for desktop calls: an armed call fails with the chosen error.
#pragma once

#include <desktop_test.h>

class DesktopFaultTable
{
public:
    // True, with the armed error in *pdwError, when the call is to fail.
    static bool ShouldFail(DesktopTest::Call call, DWORD* pdwError);
    static void Arm(DesktopTest::Call call, DWORD dwError);
    static void Clear();
};
