// The host port of VdDspC54x: register access through the board's bus, the HPI self test, the
// bootstrap kernel, program blocks, command-stream images, the run command and the memory window.
#include "Sys/DeviceCore/VdDspC54x.h"

#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspCommandStream.h"
#include "Sys/DeviceCore/VdDspKernelImage.h"

namespace
{
// Size of the stack buffer in which words are assembled before one bus call: 150 words go out as
// runs of 64, 64 and 22.
constexpr DWORD WORD_BUFFER_CHUNK = 64;
constexpr DWORD BYTE_SHIFT = 8;
constexpr DWORD PATTERN_TRACE_EVERY = 100;

bool IsHostPortRegister(DWORD nRegister)
{
    // The range test must come before the cast: 0x10003 narrowed to a WORD would be 3 and could
    // pass for another register.
    return nRegister <= 0xFFFF && VdDspCommandStream::IsHostPortRegister(static_cast<WORD>(nRegister));
}

// Cuts an address, count or command down to the one port word it gets in a block header or in
// HPIA; higher address bits are dropped without an error.
WORD Low16(DWORD nValue)
{
    return static_cast<WORD>(nValue & VD_DSP_OFFSET_MASK);
}

// The buffer holds little-endian words at any alignment: assemble them in chunks.
void WriteByteWords(VdRegisterBus* pBus, DWORD nHigh, DWORD nLow, const BYTE* pBytes, DWORD nCount)
{
    WORD aWords[WORD_BUFFER_CHUNK];
    for (DWORD nDone = 0; nDone < nCount;)
    {
        DWORD nChunk = nCount - nDone < WORD_BUFFER_CHUNK ? nCount - nDone : WORD_BUFFER_CHUNK;
        for (DWORD i = 0; i < nChunk; ++i)
        {
            const BYTE* pWord = pBytes + 2 * (nDone + i);
            // The byte at the lower address holds bits 0-7, so the bytes 34 12 become 0x1234. The
            // count is in words, so the caller's buffer must hold twice as many bytes.
            aWords[i] = static_cast<WORD>(pWord[0] | (pWord[1] << BYTE_SHIFT));
        }
        (void)pBus->WriteReg2x8Buf(nHigh, nLow, aWords, nChunk);
        nDone += nChunk;
    }
}
} // namespace

// --- Register access --------------------------------------------------------------------------

// The bus and the two byte addresses of a host-port register: the byte with bits 8-15
// first, the one with bits 0-7 eight registers further on. The access runs under the driver lock.
template <typename Access>
ZorRc VdDspC54x::AccessRegister(DWORD nRegister, ZorRc rcBadRegister, Access access)
{
    // The register and the bus are both checked before the lock is taken, so a refused call
    // touches no hardware and never runs the access.
    if (!IsHostPortRegister(nRegister))
    {
        return rcBadRegister;
    }
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus == nullptr)
    {
        return VD_RC_DSP_C54X_NO_REGISTER_BOARD;
    }
    const DWORD nStride = static_cast<DWORD>(GetRegisterMapMode());
    // The map mode serves as the number of bytes between neighbouring registers. With a stride of
    // 2, register 3 has its high byte at start + 6 and its low byte at start + 22.
    const DWORD nHigh = GetStartAddr() + nRegister * nStride;
    const DWORD nLow = GetStartAddr() + (nRegister + VD_DSP_HPI_LOW_BYTE_REG) * nStride;
    // One word takes two byte transfers, so the lock has to span both; an access by another thread
    // in between would mix the halves of two words. Callers that already hold the lock come
    // through here too, so its holds must nest.
    VdDriverLockGuard lock;
    access(pBus, nHigh, nLow);
    return ZOR_S_OK;
}

ZorRc VdDspC54x::WriteReg16(DWORD nRegister, WORD nValue)
{
    return AccessRegister(nRegister, VD_RC_DSP_C54X_WRITE_BAD_REGISTER,
                          [nValue](VdRegisterBus* pBus, DWORD nHigh, DWORD nLow)
                          { (void)pBus->WriteReg2x8(nHigh, nLow, nValue); });
}

// The value is zeroed first, so a refused read yields 0. PollHint relies on this: without access
// to the port it sees no HINT and ends in its timeout instead of reporting success.
ZorRc VdDspC54x::ReadReg16(DWORD nRegister, WORD* pnValue)
{
    *pnValue = 0;
    return AccessRegister(nRegister, VD_RC_DSP_C54X_READ_BAD_REGISTER,
                          [pnValue](VdRegisterBus* pBus, DWORD nHigh, DWORD nLow)
                          { (void)pBus->ReadReg2x8(nHigh, nLow, pnValue); });
}

// The whole buffer passes through one register under a single hold of the lock, so no other thread
// can move the port's address between two words. When the call is refused, the buffer is left as
// it was.
ZorRc VdDspC54x::ReadReg16Buf(DWORD nRegister, WORD* pBuffer, DWORD nCount)
{
    return AccessRegister(nRegister, VD_RC_DSP_C54X_READ_BAD_REGISTER,
                          [pBuffer, nCount](VdRegisterBus* pBus, DWORD nHigh, DWORD nLow)
                          { (void)pBus->ReadReg2x8Buf(nHigh, nLow, pBuffer, nCount); });
}

ZorRc VdDspC54x::WriteReg16Buf(DWORD nRegister, const BYTE* pBytes, DWORD nCount)
{
    return AccessRegister(nRegister, VD_RC_DSP_C54X_WRITE_BAD_REGISTER,
                          [pBytes, nCount](VdRegisterBus* pBus, DWORD nHigh, DWORD nLow)
                          { WriteByteWords(pBus, nHigh, nLow, pBytes, nCount); });
}

// Waits until HINT is set and leaves it set; acknowledging it is up to the caller. It takes the
// driver lock only for each single read, so a caller that has let go of the lock leaves it free
// during the pauses.
ZorRc VdDspC54x::PollHint(DWORD nTimeoutMs)
{
    WORD nHpic = 0;
    (void)ReadReg16(VD_DSP_HPIC_REG, &nHpic);
    if ((nHpic & VD_DSP_HPIC_HINT) != 0)
    {
        return ZOR_S_OK;
    }
    const DWORD nStartMs = OsaQueryClockMs();
    for (;;)
    {
        (void)ReadReg16(VD_DSP_HPIC_REG, &nHpic);
        if ((nHpic & VD_DSP_HPIC_HINT) != 0)
        {
            return ZOR_S_OK;
        }
        // The clock is looked at after the read, so even a timeout of 0 gets a second look at
        // HPIC, and a HINT that came during the last pause still counts.
        if (OsaQueryClockMs() - nStartMs >= nTimeoutMs)
        {
            return VD_RC_DSP_C54X_HINT_TIMEOUT;
        }
        // The kernel answers in its own time: a look per settle period sees the answer at most
        // that late, where a spin would fill the byte-wide port with reads of an unchanged HPIC.
        OsaBusyWait(VD_DSP_HINT_POLL_PAUSE_US);
    }
}

// --- Word sequences (the caller holds the host-port lock) ------------------------------------

void VdDspC54x::WriteHpidWords(const WORD* pWords, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)WriteHpid(pWords[i]);
    }
}

void VdDspC54x::WriteHpidFill(WORD nValue, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)WriteHpid(nValue);
    }
}

void VdDspC54x::ReadHpidWords(WORD* pBuffer, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)ReadHpid(&pBuffer[i]);
    }
}

// Writes one pattern word and reads it back, returning the number of errors, 0 or 1. The port
// steps its address before a write but after a read, so the read meets the word just written, at
// nHpia + 1, without a new SetHpia.
DWORD VdDspC54x::TestWord(WORD nHpia)
{
    (void)WriteHpic(VD_DSP_HPIC_HINT);
    (void)SetHpia(nHpia);
    (void)WriteHpid(VD_DSP_HPI_TEST_PATTERN);
    WORD nValue = 0;
    (void)ReadHpid(&nValue);
    if (nValue == VD_DSP_HPI_TEST_PATTERN)
    {
        return 0;
    }
    OSA_TRACE("VdDspC54x[%d]::InitHpi Error, read %.4X, expected 0x5AA5\n", (int)GetInstance(),
              (unsigned)nValue);
    return 1;
}

// Writes the numbers 0, 1, 2 and so on, then reads them back from nReadAddress. The caller must
// have set the address one word lower, because the first write steps it before storing.
DWORD VdDspC54x::TestPattern(WORD nReadAddress)
{
    for (DWORD i = 0; i < VD_DSP_HPI_TEST_WORDS; ++i)
    {
        (void)WriteHpid(static_cast<WORD>(i));
    }
    (void)SetHpia(nReadAddress);
    DWORD nErrors = 0;
    for (DWORD i = 0; i < VD_DSP_HPI_TEST_WORDS; ++i)
    {
        WORD nValue = 0;
        (void)ReadHpid(&nValue);
        if (nValue != static_cast<WORD>(i))
        {
            // A dead port would fail on every word, so only errors 1, 101, 201 and so on are
            // traced; 250 errors give three lines, and all 250 are counted.
            if (nErrors % PATTERN_TRACE_EVERY == 0)
            {
                OSA_TRACE("VdDspC54x[%d]::InitHpi Error, read %.4X, expected %.4X (loop %d of %d)\n",
                          (int)GetInstance(), (unsigned)nValue, (unsigned)i, (int)i,
                          (int)VD_DSP_HPI_TEST_WORDS);
            }
            ++nErrors;
        }
    }
    return nErrors;
}

// --- Self test and kernel ---------------------------------------------------------------------

ZorRc VdDspC54x::InitHpi()
{
    // Held over the whole test, since each step depends on the address the previous one left in
    // the port.
    VdDriverLockGuard lock;
    DWORD nErrors = TestWord(VD_DSP_KERNEL_MAILBOX_ADDR);
    (void)WriteHpic(VD_DSP_HPIC_HINT);
    (void)SetHpia(VD_DSP_KERNEL_MAILBOX_ADDR - 1);
    nErrors += TestPattern(VD_DSP_KERNEL_MAILBOX_ADDR);
    (void)SetHpia(VD_DSP_KERNEL_MAILBOX_ADDR - 1);
    // Clears the words the pattern test has filled, so the mailbox does not start out with test
    // numbers in it.
    WriteHpidFill(0, VD_DSP_HPI_TEST_WORDS);
    (void)SetHpia(VD_DSP_HPI_TEST_PARK_ADDR);
    OSA_TRACE("VdDspC54x[%d]::InitHpi Total Errors = %d\n", (int)GetInstance(), (int)nErrors);
    return nErrors != 0 ? VD_RC_DSP_C54X_HPI_TEST_FAILED : static_cast<ZorRc>(ZOR_S_OK);
}

// Brings the processor from any state to a running bootstrap kernel. The order matters: the port
// test overwrites the mailbox, so it runs under reset and before the kernel's words are written.
// Callers get this method's own codes, not those of InitHpi or EmbedKernel.
ZorRc VdDspC54x::LoadKernel()
{
    (void)Disable();
    (void)HwResetOn();
    OsaStallExecution(VD_DSP_RESET_SETTLE_US);
    ResetProtocolState();
    if (ZOR_FAILED(InitHpi()))
    {
        return VD_RC_DSP_C54X_LOAD_HPI_FAILED;
    }
    if (ZOR_FAILED(EmbedKernel()))
    {
        (void)Disable();
        return VD_RC_DSP_C54X_LOAD_NO_KERNEL;
    }
    return ZOR_S_OK;
}

// Holds the processor in reset and writes the eight-word stub, with the length in its fourth word
// and the destination in its sixth and eighth. The port's address is left on the last stub word,
// and EmbedKernel depends on that.
ZorRc VdDspC54x::Relocate(WORD nDestination, WORD nLength)
{
    VdDriverLockGuard lock;
    (void)HwResetOn();
    (void)SetHpia(VD_DSP_STUB_ADDR - 1);
    const WORD aStub[] = {VD_DSP_STUB_OP0, VD_DSP_STUB_OP1, VD_DSP_STUB_OP2, nLength,
                          VD_DSP_STUB_OP4, nDestination,    VD_DSP_STUB_OP6, nDestination};
    WriteHpidWords(aStub, sizeof(aStub) / sizeof(aStub[0]));
    return ZOR_S_OK;
}

ZorRc VdDspC54x::EmbedKernel()
{
    VdDriverLockGuard lock;
    (void)Relocate(VD_DSP_KERNEL_DEST_ADDR, static_cast<WORD>(VdDspKernelImage::Length()));
    // There is no SetHpia here: the port goes on counting from the stub, so the kernel image lies
    // directly behind it. Any port access between the two calls would misplace the image, which is
    // why the lock is held around both.
    WriteHpidWords(VdDspKernelImage::Words(), VdDspKernelImage::Length());
    (void)HwResetOff();
    // The reset is released only once stub and image are complete; the kernel's first HINT then
    // shows that it is running.
    if (ZOR_FAILED(PollHint(VD_DSP_KERNEL_HINT_TIMEOUT_MS)))
    {
        OSA_TRACE("VdDspC54x[%d]::EmbedKernel No response from kernel\n", (int)GetInstance());
        return VD_RC_DSP_C54X_EMBED_NO_RESPONSE;
    }
    return ZOR_S_OK;
}

// --- Programs ---------------------------------------------------------------------------------

ZorRc VdDspC54x::DownLoadProgram(DWORD nCommand, DWORD nCount, DWORD nAddress, DWORD nPage,
                                 const WORD* pWords)
{
    // The kernel loads pages 0, 1 and 2 only; another page would be reported as loaded.
    if (nPage > VD_DSP_BLOCK_PAGE_MAX)
    {
        return VD_RC_DSP_C54X_BLOCK_BAD_PAGE;
    }
    VdDriverLockGuard lock;
    (void)SetHpia(VD_DSP_KERNEL_MAILBOX_ADDR - 1);
    // The two load commands take their header in a different order: page 0 has the address second
    // and nCommand last, the other pages the reverse. Both carry the count less one, so 64 words
    // are announced as 63, and a block needs at least one word.
    if (nPage == 0)
    {
        const WORD aHeader[] = {VD_DSP_KERNEL_CMD_LOAD_PAGE0, Low16(nAddress), Low16(nCount - 1),
                                Low16(nCommand)};
        WriteHpidWords(aHeader, VD_DSP_KERNEL_BLOCK_HEADER_WORDS);
    }
    else
    {
        const WORD aHeader[] = {VD_DSP_KERNEL_CMD_LOAD_PAGE12, Low16(nCommand), Low16(nCount - 1),
                                Low16(nAddress)};
        WriteHpidWords(aHeader, VD_DSP_KERNEL_BLOCK_HEADER_WORDS);
    }
    WriteHpidWords(pWords, nCount);
    (void)WriteHpic(VD_DSP_HPIC_HINT);
    // The settle time lies between acknowledging the old HINT and looking for the new one, so that
    // the poll does not take the earlier HINT for the answer to this block.
    OsaBusyWait(VD_DSP_HINT_SETTLE_US);
    if (ZOR_FAILED(PollHint(VD_DSP_BLOCK_HINT_TIMEOUT_MS)))
    {
        return VD_RC_DSP_C54X_BLOCK_NO_RESPONSE;
    }
    return ZOR_S_OK;
}

// Plays a command stream from user memory into the port: a pair is either a register write or a
// wait for the kernel. The image stays locked in memory until the end, and every path after a
// successful lock reaches the unlock.
ZorRc VdDspC54x::DownLoadProgramImage(void* pUserImage, DWORD nElements)
{
    OsaUMD umd = {};
    void* pImage = OsaLockUserMemory(&umd, pUserImage, nElements * sizeof(WORD));
    if (pImage == nullptr)
    {
        return VD_RC_DSP_C54X_IMAGE_NOT_LOCKED;
    }
    VdDspCommandStream stream(pImage, nElements);
    // The image is checked as a whole before the first write, so a malformed stream leaves the
    // processor untouched.
    ZorRc rc = stream.Validate();
    if (ZOR_SUCCESS(rc))
    {
        VdDriverLockGuard lock;
        for (DWORD nPair = 0; nPair < stream.PairCount(); ++nPair)
        {
            if (!stream.IsWait(nPair))
            {
                // Refused register indexes cannot reach the port even if the image changed.
                (void)WriteReg16(stream.PairIndex(nPair), stream.PairValue(nPair));
                continue;
            }
            // The kernel works on the block: let the interrupt service in meanwhile.
            lock.Release();
            OsaStallExecution(VD_DSP_HINT_SETTLE_US);
            ZorRc rcPoll = PollHint(VD_DSP_BLOCK_HINT_TIMEOUT_MS);
            // Retaken before the result is looked at, so both the next pair and the exit by break
            // run with the lock held, as the guard expects.
            lock.Retake();
            if (ZOR_FAILED(rcPoll))
            {
                OSA_TRACE("VdDspC54x[%d]::DownLoadProgramImage  Timeout in PollHint()\n", (int)GetInstance());
                rc = VD_RC_DSP_C54X_IMAGE_NO_RESPONSE;
                break;
            }
        }
    }
    (void)OsaUnlockUserMemory(&umd);
    return rc;
}

ZorRc VdDspC54x::IssueRunCmd(DWORD nRunAddress)
{
    {
        // The inner scope ends the hold before the settle time, so other threads can use the port
        // during the wait. The start itself is not confirmed: the method returns success without
        // polling for an answer.
        VdDriverLockGuard lock;
        (void)SetHpia(VD_DSP_KERNEL_MAILBOX_ADDR - 1);
        (void)WriteHpid(VD_DSP_KERNEL_CMD_RUN);
        (void)WriteHpid(Low16(nRunAddress));
        (void)WriteHpic(VD_DSP_HPIC_HINT_DSPINT);
    }
    OsaStallExecution(VD_DSP_RUN_SETTLE_US);
    return ZOR_S_OK;
}

// --- Memory window ----------------------------------------------------------------------------

namespace
{
// The window is the kernel mailbox: the whole transfer must lie inside it.
bool IsInKernelWindow(DWORD nAddress, DWORD nCount)
{
    // The end is compared by subtraction, since nAddress + nCount could wrap past 32 bits and look
    // small. The test before it ensures that the difference is not negative. A count of 0 is
    // accepted at an address inside the window.
    return nAddress >= VD_DSP_KERNEL_MAILBOX_ADDR && nAddress < VD_DSP_KERNEL_MAILBOX_END &&
           nCount <= VD_DSP_KERNEL_MAILBOX_END - nAddress;
}
} // namespace

ZorRc VdDspC54x::ReadHpi(DWORD nAddress, DWORD nCount, WORD* pBuffer)
{
    if (!IsInKernelWindow(nAddress, nCount))
    {
        return VD_RC_DSP_C54X_READ_HPI_BAD_RANGE;
    }
    return ReadWindowWords(nAddress, nCount, pBuffer);
}

ZorRc VdDspC54x::WriteHpi(DWORD nAddress, DWORD nCount, const WORD* pWords)
{
    if (!IsInKernelWindow(nAddress, nCount))
    {
        return VD_RC_DSP_C54X_WRITE_HPI_BAD_RANGE;
    }
    return WriteWindowWords(nAddress, nCount, pWords);
}

// Does no range check of its own; ReadHpi does that for its callers. Reading starts at the address
// set, because the port steps only after each read.
ZorRc VdDspC54x::ReadWindowWords(DWORD nAddress, DWORD nCount, WORD* pBuffer)
{
    VdDriverLockGuard lock;
    (void)SetHpia(Low16(nAddress));
    ReadHpidWords(pBuffer, nCount);
    return ZOR_S_OK;
}

// The address is set one word low because the port steps before each write: words for 0x1000 need
// 0x0FFF in HPIA. The range is the caller's to check.
ZorRc VdDspC54x::WriteWindowWords(DWORD nAddress, DWORD nCount, const WORD* pWords)
{
    VdDriverLockGuard lock;
    (void)SetHpia(Low16(nAddress - 1));
    WriteHpidWords(pWords, nCount);
    return ZOR_S_OK;
}
