// The port accesses that reached no live mapping: read as 0, dropped, and remembered here.
#pragma once

#include <mutex>
#include <vector>

#include <windows.h>

namespace Ceddk
{

class CeddkStrayLog
{
public:
    static CeddkStrayLog& Instance();

    void Record(DWORD nAddress);
    std::vector<DWORD> Entries();
    void Clear();

private:
    std::mutex m_mutex;
    std::vector<DWORD> m_addresses;
};

} // namespace Ceddk
