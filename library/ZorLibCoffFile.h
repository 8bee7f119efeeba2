// A COFF file opened for reading, as untrusted input: every read names its offset and must lie
// whole inside the file. Closed when the object goes.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <ZorHwDll.h>

class ZorLibCoffFile
{
public:
    ZorLibCoffFile() = default;
    ~ZorLibCoffFile();
    ZorLibCoffFile(const ZorLibCoffFile&) = delete;
    ZorLibCoffFile& operator=(const ZorLibCoffFile&) = delete;

    // A device path of 8-bit text, opened with the mode "rb".
    ZOR_RESULT Open(const char* pszFileName);
    // Exactly cb bytes at the offset.
    ZOR_RESULT Read(uint64_t nOffset, void* pBuffer, uint32_t cb);
    // True when cb bytes at the offset lie whole inside the file.
    bool Contains(uint64_t nOffset, uint64_t cb) const
    {
        return nOffset <= m_nSize && cb <= m_nSize - nOffset;
    }
    // Up to cb bytes at an offset inside the file; fewer where the file ends.
    ZOR_RESULT ReadUpTo(uint64_t nOffset, void* pBuffer, uint32_t cb, uint32_t* pcbRead);

private:
    FILE* m_pFile = nullptr;
    uint64_t m_nSize = 0;
};
