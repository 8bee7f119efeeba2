// Failures that tests arm for kernel calls: a call that is armed fails with the chosen error.
#pragma once

#include <wince_test.h>

class FaultTable
{
public:
    // True (and the error set as the last error) when the call is to fail.
    static bool ShouldFail(WinceTest::Call call);
    static void Arm(WinceTest::Call call, DWORD dwError);
    static void Clear();
    // LocalAlloc: the nth allocation from now fails.
    static void ArmAllocation(DWORD nth);
    static bool AllocationShouldFail();
};
