// The buffers of one request: each a fresh allocation of exactly the size that the request states
// for it (so that the sanitizer sees every byte read or written past its end), optionally started
// a few bytes into a slightly larger block; all freed together.
#pragma once

#include <windows.h>

#include <vector>

class RequestBuffers
{
public:
    RequestBuffers() = default;
    ~RequestBuffers();
    RequestBuffers(const RequestBuffers&) = delete;
    RequestBuffers& operator=(const RequestBuffers&) = delete;

    // cbBuffer bytes that start nOffset bytes into their block and end where it ends; null when
    // the block cannot be had.
    BYTE* Allocate(DWORD cbBuffer, DWORD nOffset = 0);

    // An address in a low page that nothing maps: a caller pointer into nothing. nIndex picks
    // one of a few in the page.
    static void* Unmapped(BYTE nIndex);

private:
    std::vector<void*> m_blocks;
};
