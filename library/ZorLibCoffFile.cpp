/*
 * Opens a file by its 8-bit name, measures it once and serves reads at absolute offsets. Open
 * comes first and records the size that later bounds checks rely on; until it succeeds the size is
 * 0, so non-empty reads fail. Read builds on ReadUpTo and turns a short result into an error.
 */
#include "library/ZorLibCoffFile.h"

#include <windows.h>

#include "library/ZorDspRc.h"

namespace
{
// The longest device path, with its NUL.
constexpr uint32_t ZOR_COFF_PATH_CCH = 260;
} // namespace

ZorLibCoffFile::~ZorLibCoffFile()
{
    if (m_pFile != nullptr)
        fclose(m_pFile);
}

ZOR_RESULT ZorLibCoffFile::Open(const char* pszFileName)
{
    if (pszFileName == nullptr)
        return ZOR_RC_DSP_COFF_OPEN_FAILED;
    // The platform's files take wide names: each byte of the name becomes one character.
    WCHAR szPath[ZOR_COFF_PATH_CCH];
    uint32_t i = 0;
    for (; pszFileName[i] != '\0'; ++i)
    {
        // One place stays free for the NUL: 259 characters fit, the 260th fails.
        if (i + 1 >= ZOR_COFF_PATH_CCH)
            return ZOR_RC_DSP_COFF_OPEN_FAILED;
        // The step through uint8_t prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
        szPath[i] = static_cast<WCHAR>(static_cast<uint8_t>(pszFileName[i]));
    }
    szPath[i] = u'\0';
    m_pFile = _wfopen(szPath, u"rb");
    if (m_pFile == nullptr)
        return ZOR_RC_DSP_COFF_OPEN_FAILED;
    long nSize = -1;
    if (fseek(m_pFile, 0, SEEK_END) == 0)
        nSize = ftell(m_pFile);
    // A size that cannot be told leaves every offset outside the file.
    m_nSize = nSize > 0 ? static_cast<uint64_t>(nSize) : 0;
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibCoffFile::ReadUpTo(uint64_t nOffset, void* pBuffer, uint32_t cb, uint32_t* pcbRead)
{
    *pcbRead = 0;
    if (m_pFile == nullptr || nOffset >= m_nSize)
        return ZOR_RC_DSP_COFF_TRUNCATED;
    // The subtraction cannot wrap, as the offset is below the size. In a 100-byte file, offset 90
    // with cb 30 gives 10 bytes.
    const uint64_t nLeft = m_nSize - nOffset;
    const uint32_t cbWanted = nLeft < cb ? static_cast<uint32_t>(nLeft) : cb;
    if (fseek(m_pFile, static_cast<long>(nOffset), SEEK_SET) != 0)
        return ZOR_RC_DSP_COFF_TRUNCATED;
    const size_t cbRead = fread(pBuffer, 1, cbWanted, m_pFile);
    if (cbRead != cbWanted)
        return ZOR_RC_DSP_COFF_TRUNCATED;
    *pcbRead = cbWanted;
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibCoffFile::Read(uint64_t nOffset, void* pBuffer, uint32_t cb)
{
    // An empty read succeeds at whatever offset, even past the end.
    if (cb == 0)
        return ZOR_S_OK;
    uint32_t cbRead = 0;
    const ZOR_RESULT rc = ReadUpTo(nOffset, pBuffer, cb, &cbRead);
    if (ZorResultFailed(rc))
        return rc;
    if (cbRead != cb)
        return ZOR_RC_DSP_COFF_TRUNCATED;
    return ZOR_S_OK;
}
