// VdDspC5400x: the C54x processors with an on-chip HPI boot loader (C54CST, C5410A, C5416).
// In HPI boot mode the loader waits while the host writes the program straight into memory,
// and starts it once the host writes the entry address into words 0x007E and 0x007F. Memory
// beyond 16 address bits is paged through the extended address register (XHPIA).
//
// HPIA's auto-increment does not carry into XHPIA, so transfers are split at 64 K boundaries;
// every download ends with the extended page back at 0. An image holds the driver lock for each
// block's address and data, a program block for the whole block.
#pragma once

#include "Sys/DeviceCore/VdDspC54x.h"
#include "Sys/DeviceCore/VdDspCommandStream.h"

class VdDspC5400x : public VdDspC54x
{
public:
    static const VdClassInfo s_ClassInfo;

    ~VdDspC5400x() override;
    const VdClassInfo* GetClassInfo() const override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;

    ZorRc InitHpi() override;
    ZorRc LoadKernel() override;
    ZorRc RestartProgram() override;
    // Writes the block to its 24-bit address; the command word and the page are not used.
    ZorRc DownLoadProgram(DWORD nCommand, DWORD nCount, DWORD nAddress, DWORD nPage,
                          const WORD* pWords) override;
    ZorRc DownLoadProgramImage(void* pUserImage, DWORD nElements) override;
    ZorRc EmbedKernel() override;
    ZorRc Relocate(WORD nDestination, WORD nLength) override;
    ZorRc IssueRunCmd(DWORD nRunAddress) override;
    // The memory window: 0x0080-0xFFFF of the page last selected.
    ZorRc ReadHpi(DWORD nAddress, DWORD nCount, WORD* pBuffer) override;
    ZorRc WriteHpi(DWORD nAddress, DWORD nCount, const WORD* pWords) override;

    // Selects the page of the address (bits 16-23) in XHPIA when it is not selected already.
    ZorRc SetExtendedAddressBits(DWORD nAddress);

    DWORD GetRunAddress() const { return m_nRunAddress; }
    BYTE GetExtendedPage() const { return m_nExtendedPage; }

protected:
    VdDspC5400x();

private:
    // The board's boot-mode line; 0 when the board has none.
    ZorRc SetBootMode(LONG nOn);
    // Writes words from a 24-bit address on, one 64 K page at a time.
    void WriteMemory(DWORD nAddress, const WORD* pWords, DWORD nCount);
    // The same for the data pairs of an image block.
    void WriteImageBlock(const VdDspCommandStream& stream, const VdDspStreamBlock& block);

    DWORD m_nRunAddress;
    BYTE m_nExtendedPage;
};
