// Test controls of our CEDDK stand-in: the port addresses that reached no live mapping.
#pragma once

#include <vector>

#include <windows.h>

#define CEDDK_TEST_API __attribute__((visibility("default")))

namespace CeddkTest
{

// Every access outside a live mapping since the last clear, by address, in order (a buffered
// call counts each of its accesses).
CEDDK_TEST_API std::vector<DWORD> StrayAccesses();
CEDDK_TEST_API void ClearStrayAccesses();

} // namespace CeddkTest
