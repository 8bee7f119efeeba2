#include "Sys/DeviceCore/VdDspC5400x.h"

#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdDspC5400xRc.h"

namespace
{
constexpr LONG BOOT_MODE_HPI = 1;
constexpr LONG BOOT_MODE_NORMAL = 0;
constexpr DWORD ENTRY_HIGH_SHIFT = 16;

BYTE PageOf(DWORD nAddress)
{
    return static_cast<BYTE>((nAddress >> VD_DSP_PAGE_SHIFT) & VD_DSP_PAGE_MASK);
}

WORD OffsetOf(DWORD nAddress)
{
    return static_cast<WORD>(nAddress & VD_DSP_OFFSET_MASK);
}

// Words from nAddress up to the end of its 64 K page, at most nCount.
DWORD WordsInPage(DWORD nAddress, DWORD nCount)
{
    DWORD nRoom = VD_DSP_PAGE_WORDS - OffsetOf(nAddress);
    return nCount < nRoom ? nCount : nRoom;
}

// The window lies above the loader's words and ends below 0x10000.
bool IsInLoaderWindow(DWORD nAddress, DWORD nCount)
{
    return nAddress >= VD_DSP_BOOT_LOADER_WORDS && nAddress < VD_DSP_PAGE_WORDS &&
           nCount < VD_DSP_PAGE_WORDS - nAddress;
}
} // namespace

// The base of the boot-loader processors: no create function of its own.
const VdClassInfo VdDspC5400x::s_ClassInfo = {"VdDspC5400x", nullptr, &VdDspC54x::s_ClassInfo, 0};

VdDspC5400x::VdDspC5400x() : m_nRunAddress(0), m_nExtendedPage(0) {}

VdDspC5400x::~VdDspC5400x() = default;

const VdClassInfo* VdDspC5400x::GetClassInfo() const
{
    return &s_ClassInfo;
}

ZorRc VdDspC5400x::OnOpen()
{
    (void)HwResetCycle(VD_DSP_RESET_PULSE_US);
    return VdDspC54x::OnOpen();
}

// A closed boot-loader processor is left running out of reset, in its loader. The base's close
// ends with the reset asserted: it lasts the reset pulse before it is released, or the core does
// not take it.
ZorRc VdDspC5400x::OnClose()
{
    ZorRc rc = VdDspC54x::OnClose();
    OsaBusyWait(VD_DSP_RESET_PULSE_US);
    (void)HwResetOff();
    return rc;
}

ZorRc VdDspC5400x::SetBootMode(LONG nOn)
{
    VdRegisterBus* pBus = GetRegisterBus();
    return pBus != nullptr ? pBus->SetDspBootMode(nOn) : static_cast<ZorRc>(ZOR_S_OK);
}

// The stored page is the port's state: it is read and changed under the driver lock, like XHPIA.
ZorRc VdDspC5400x::SetExtendedAddressBits(DWORD nAddress)
{
    VdDriverLockGuard lock;
    const BYTE nPage = PageOf(nAddress);
    if (nPage == m_nExtendedPage)
    {
        return ZOR_S_OK;
    }
    (void)WriteHpic(VD_DSP_HPIC_XHPIA);
    m_nExtendedPage = nPage;
    (void)SetHpia(static_cast<WORD>(nPage * VD_DSP_XHPIA_PAGE_BOTH_BYTES));
    OsaStallExecution(VD_DSP_XHPIA_SETTLE_US);
    (void)WriteHpic(VD_DSP_HPIC_CLEAR);
    return ZOR_S_OK;
}

// --- Self test and boot -------------------------------------------------------------------

ZorRc VdDspC5400x::InitHpi()
{
    VdDriverLockGuard lock;
    WORD nHpic = 0;
    (void)ReadReg16(VD_DSP_HPIC_REG, &nHpic);
    OSA_TRACE("VdDspC5400x[%d]::InitHpi HPIC = %.4X\n", (int)GetInstance(), (unsigned)nHpic);
    (void)WriteHpic(VD_DSP_HPIC_XHPIA_HINT);
    m_nExtendedPage = 0;
    (void)SetHpia(0);
    OsaStallExecution(VD_DSP_HINT_SETTLE_US);

    DWORD nErrors = TestWord(VD_DSP_KERNEL_MAILBOX_ADDR - 1);
    (void)WriteHpic(VD_DSP_HPIC_HINT);
    (void)SetHpia(VD_DSP_KERNEL_MAILBOX_ADDR - 1);
    nErrors += TestPattern(VD_DSP_KERNEL_MAILBOX_ADDR);
    // Everything above the loader's words is cleared.
    (void)SetHpia(VD_DSP_BOOT_LOADER_WORDS - 1);
    WriteHpidFill(0, VD_DSP_C5400X_CLEAR_WORDS);
    (void)SetHpia(VD_DSP_KERNEL_MAILBOX_ADDR - 1);
    OSA_TRACE("VdDspC54x[%d]::InitHpi Total Errors = %d\n", (int)GetInstance(), (int)nErrors);
    return nErrors != 0 ? VD_RC_DSP_C5400X_HPI_TEST_FAILED : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdDspC5400x::LoadKernel()
{
    (void)Disable();
    ZorRc rc = SetBootMode(BOOT_MODE_HPI);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The processor restarts into its HPI boot loader.
    (void)HwResetOn();
    OsaStallExecution(VD_DSP_RESET_SETTLE_US);
    (void)HwResetOff();
    OsaStallExecution(VD_DSP_RESET_SETTLE_US);
    ResetProtocolState();
    if (ZOR_FAILED(InitHpi()))
    {
        (void)SetBootMode(BOOT_MODE_NORMAL);
        return VD_RC_DSP_C5400X_LOAD_HPI_FAILED;
    }
    return SetBootMode(BOOT_MODE_NORMAL);
}

ZorRc VdDspC5400x::EmbedKernel()
{
    OSA_TRACE("VdDspC5400x[%d]:EmbedKernel ERROR: Should not be called\n", (int)GetInstance());
    return VD_RC_DSP_C5400X_EMBED_NOT_USED;
}

ZorRc VdDspC5400x::Relocate(WORD /*nDestination*/, WORD /*nLength*/)
{
    OSA_TRACE("VdDspC5400x[%d]:Relocate ERROR: Should not be called\n", (int)GetInstance());
    return VD_RC_DSP_C5400X_RELOCATE_NOT_USED;
}

// --- Programs ---------------------------------------------------------------------------------

void VdDspC5400x::WriteMemory(DWORD nAddress, const WORD* pWords, DWORD nCount)
{
    while (nCount > 0)
    {
        const DWORD nPart = WordsInPage(nAddress, nCount);
        (void)SetExtendedAddressBits(nAddress);
        (void)SetHpia(static_cast<WORD>(OffsetOf(nAddress) - 1));
        WriteHpidWords(pWords, nPart);
        pWords += nPart;
        nCount -= nPart;
        nAddress += nPart;
    }
}

ZorRc VdDspC5400x::DownLoadProgram(DWORD /*nCommand*/, DWORD nCount, DWORD nAddress, DWORD /*nPage*/,
                                   const WORD* pWords)
{
    VdDriverLockGuard lock;
    (void)SetBootMode(BOOT_MODE_HPI);
    WriteMemory(nAddress, pWords, nCount);
    (void)SetExtendedAddressBits(0);
    (void)SetBootMode(BOOT_MODE_NORMAL);
    return ZOR_S_OK;
}

// One block under the driver lock: another access to the port between the block's HPIA and its
// data would move HPIA and send the data elsewhere. Between blocks the lock is free.
void VdDspC5400x::WriteImageBlock(const VdDspCommandStream& stream, const VdDspStreamBlock& block)
{
    VdDriverLockGuard lock;
    DWORD nAddress = block.m_nDestination;
    for (DWORD nDone = 0; nDone < block.m_nWords;)
    {
        const DWORD nPart = WordsInPage(nAddress, block.m_nWords - nDone);
        (void)SetExtendedAddressBits(nAddress);
        (void)SetHpia(static_cast<WORD>(OffsetOf(nAddress) - 1));
        for (DWORD i = 0; i < nPart; ++i)
        {
            (void)WriteHpid(stream.BlockWord(block, nDone + i));
        }
        nDone += nPart;
        nAddress += nPart;
    }
}

ZorRc VdDspC5400x::DownLoadProgramImage(void* pUserImage, DWORD nElements)
{
    OsaUMD umd = {};
    void* pImage = OsaLockUserMemory(&umd, pUserImage, nElements * sizeof(WORD));
    if (pImage == nullptr)
    {
        return VD_RC_DSP_C5400X_IMAGE_NOT_LOCKED;
    }
    VdDspCommandStream stream(pImage, nElements);
    ZorRc rc = stream.Validate();
    // Every block must lie whole inside the image before anything is written.
    VdDspStreamBlock block = {};
    for (DWORD nPosition = 0; ZOR_SUCCESS(rc) && nPosition < nElements; nPosition = block.m_nNext)
    {
        rc = stream.GetBlock(nPosition, &block);
    }
    for (DWORD nPosition = 0; ZOR_SUCCESS(rc) && nPosition < nElements; nPosition = block.m_nNext)
    {
        // Checked again: the caller's memory may have changed meanwhile.
        rc = stream.GetBlock(nPosition, &block);
        if (ZOR_SUCCESS(rc))
        {
            WriteImageBlock(stream, block);
        }
    }
    (void)SetExtendedAddressBits(0);
    (void)OsaUnlockUserMemory(&umd);
    return rc;
}

ZorRc VdDspC5400x::IssueRunCmd(DWORD nRunAddress)
{
    {
        VdDriverLockGuard lock;
        (void)SetBootMode(BOOT_MODE_HPI);
        (void)SetExtendedAddressBits(0);
        (void)SetHpia(VD_DSP_BOOT_ENTRY_HIGH_ADDR - 1);
        (void)WriteHpid(static_cast<WORD>(nRunAddress >> ENTRY_HIGH_SHIFT));
        (void)SetHpia(VD_DSP_BOOT_ENTRY_LOW_ADDR - 1);
        (void)WriteHpid(OffsetOf(nRunAddress));
        (void)SetBootMode(BOOT_MODE_NORMAL);
    }
    m_nRunAddress = nRunAddress;
    OsaStallExecution(VD_DSP_RUN_SETTLE_US);
    return ZOR_S_OK;
}

ZorRc VdDspC5400x::RestartProgram()
{
    if (!IsProgramLoaded())
    {
        return VD_RC_DSP_C5400X_RESTART_NOT_LOADED;
    }
    (void)HwResetCycle(VD_DSP_RESET_PULSE_US);
    return StartProgram(static_cast<LONG>(m_nRunAddress));
}

// --- Memory window ----------------------------------------------------------------------------

ZorRc VdDspC5400x::ReadHpi(DWORD nAddress, DWORD nCount, WORD* pBuffer)
{
    if (!IsInLoaderWindow(nAddress, nCount))
    {
        return VD_RC_DSP_C5400X_READ_HPI_BAD_RANGE;
    }
    return ReadWindowWords(nAddress, nCount, pBuffer);
}

ZorRc VdDspC5400x::WriteHpi(DWORD nAddress, DWORD nCount, const WORD* pWords)
{
    if (!IsInLoaderWindow(nAddress, nCount))
    {
        return VD_RC_DSP_C5400X_WRITE_HPI_BAD_RANGE;
    }
    return WriteWindowWords(nAddress, nCount, pWords);
}
