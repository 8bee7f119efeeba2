// The host port of VdDspC55x: DSP words at byte addresses through the carrier's child register
// operations, the host-port test, program blocks, the memory window and the program start with
// its stub.
#include "Sys/DeviceCore/VdDspC55x.h"

#include <stdint.h>

#include <ZorDspIoctl.h>
#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdDspC55xRc.h"

namespace
{
constexpr DWORD BYTE_SHIFT = 8;
constexpr WORD HIGH_BYTE = 0xFF00;
constexpr WORD LOW_BYTE = 0x00FF;
constexpr DWORD BYTES_PER_WORD = 2;
// The first byte length that no longer fits 32 bits, hence a 64-bit constant.
constexpr uint64_t BYTE_LENGTH_LIMIT = 0x100000000ull;

// The start stub: a branch to the 24-bit run address (its three bytes spread over words 1-3).
constexpr WORD STUB_WORD0 = 0x7A00;
// Words 1 and 2 are templates: the high byte of the one and the low byte of the other must stay
// zero, as MakeStartStub ORs address bytes into them.
constexpr WORD STUB_WORD1 = 0x000A;
constexpr WORD STUB_WORD2 = 0x7E00;
constexpr WORD STUB_WORD4 = 0x9100;
constexpr DWORD RUN_ADDRESS_BYTE2_SHIFT = 16;

constexpr DWORD STUB_SETTLE_US = 2000;
constexpr DWORD RELEASE_SETTLE_US = 10000;
constexpr DWORD LOADED_SETTLE_US = 100;
constexpr WORD START_CLOCK_WORD = 400; // no clock table is consulted

WORD ByteOf(DWORD nValue, DWORD nShift)
{
    return static_cast<WORD>((nValue >> nShift) & LOW_BYTE);
}
} // namespace

// --- Register access ----------------------------------------------------------------------------

ZorRc VdDspC55x::WriteReg16(DWORD nAddress, WORD nValue)
{
    VdRegisterBus* pBus = GetRegisterBus();
    return pBus == nullptr ? VD_RC_DSP_C55X_NO_CARRIER
                           : pBus->ChildWriteReg16(GetInstance(), GetStartAddr(), nAddress, nValue);
}

// The output is zeroed before the carrier is looked up, so callers that drop the result get 0 and
// not an unset value when there is no carrier.
ZorRc VdDspC55x::ReadReg16(DWORD nAddress, WORD* pnValue)
{
    *pnValue = 0;
    VdRegisterBus* pBus = GetRegisterBus();
    return pBus == nullptr ? VD_RC_DSP_C55X_NO_CARRIER
                           : pBus->ChildReadReg16(GetInstance(), GetStartAddr(), nAddress, pnValue);
}

ZorRc VdDspC55x::WriteReg16Buf(DWORD nAddress, const WORD* pWords, DWORD nCount)
{
    VdRegisterBus* pBus = GetRegisterBus();
    return pBus == nullptr
               ? VD_RC_DSP_C55X_NO_CARRIER
               : pBus->ChildWriteRegBuf16(GetInstance(), GetStartAddr(), nAddress, pWords, nCount);
}

ZorRc VdDspC55x::ReadReg16Buf(DWORD nAddress, WORD* pWords, DWORD nCount)
{
    VdRegisterBus* pBus = GetRegisterBus();
    return pBus == nullptr ? VD_RC_DSP_C55X_NO_CARRIER
                           : pBus->ChildReadRegBuf16(GetInstance(), GetStartAddr(), nAddress, pWords, nCount);
}

// A failed access returns the carrier's own code; only a completed read with a different value
// gives the mismatch code.
ZorRc VdDspC55x::WriteAndVerifyReg16(DWORD nAddress, WORD nValue)
{
    ZorRc rc = WriteReg16(nAddress, nValue);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    WORD nRead = 0;
    rc = ReadReg16(nAddress, &nRead);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    if (nRead != nValue)
    {
        OSA_TRACE("VdDspC55x[%d]::WriteAndVerifyReg16 failed. Wrote %.4X. Read %.4X at address %X\n",
                  (int)GetInstance(), (unsigned)nValue, (unsigned)nRead, (unsigned)nAddress);
        return VD_RC_DSP_C55X_VERIFY_MISMATCH;
    }
    return ZOR_S_OK;
}

// --- Host-port test -----------------------------------------------------------------------------

ZorRc VdDspC55x::LoadKernel()
{
    (void)Disable();
    VdDriverLockGuard lock;
    // Done under the lock, after the processor has been disabled.
    ResetProtocolState();
    (void)WriteReg16(VD_DSP_C55X_TEST_START, 0);
    // A mismatch is remembered here while the test goes on, so one bad word does not hide the
    // extent of the damage in the error count.
    ZorRc rcResult = ZOR_S_OK;
    DWORD nErrors = 0;
    // Runs over 4095 blocks, from 0x10040 up to 0x50000, and overwrites whatever program or data
    // lay there. The stub's address, the ring and the mailbox are below the start and stay
    // untouched.
    for (DWORD nBlock = VD_DSP_C55X_TEST_START; nBlock < VD_DSP_C55X_MEMORY_END;
         nBlock += VD_DSP_C55X_TEST_BLOCK_CB)
    {
        long long nNow = 0;
        OsaQuerySystemTime(&nNow);
        // The low 16 bits of the time vary the pattern, so that words left from an earlier run are
        // unlikely to pass for new ones.
        const WORD nSeed = static_cast<WORD>(nNow);
        for (DWORD k = 0; k < VD_DSP_C55X_TEST_BLOCK_CB; k += BYTES_PER_WORD)
        {
            (void)WriteReg16(nBlock + k, static_cast<WORD>(nSeed + k));
        }
        // Reading starts only after the whole block is written. Each word of a block has a
        // different value, so a write that landed on another address of the block shows up.
        for (DWORD k = 0; k < VD_DSP_C55X_TEST_BLOCK_CB; k += BYTES_PER_WORD)
        {
            WORD nRead = 0;
            (void)ReadReg16(nBlock + k, &nRead);
            // The cast repeats the 16-bit wrap of the write: seed 0xFFF0 with k = 0x10 gives
            // 0x0000 both times.
            if (nRead == static_cast<WORD>(nSeed + k))
            {
                continue;
            }
            rcResult = VD_RC_DSP_C55X_HPI_TEST_FAILED;
            // The 251st mismatch ends the test at once, without the clearing pass below.
            if (++nErrors > VD_DSP_C55X_TEST_ERROR_LIMIT)
            {
                OSA_TRACE("VdDspC55x[%d]::LoadKernel  Too many errors in the host-port test\n",
                          (int)GetInstance());
                return VD_RC_DSP_C55X_HPI_TEST_TOO_MANY;
            }
        }
    }
    // Replaces the test pattern with zeros, also after a test with a tolerated number of errors.
    for (DWORD nAddress = VD_DSP_C55X_TEST_START; nAddress < VD_DSP_C55X_MEMORY_END;
         nAddress += BYTES_PER_WORD)
    {
        (void)WriteReg16(nAddress, 0);
    }
    return rcResult;
}

// --- Program blocks -----------------------------------------------------------------------------

ZorRc VdDspC55x::MergeByte(DWORD nAddress, BYTE nByte, bool bHighByte)
{
    WORD nWord = 0;
    (void)ReadReg16(nAddress, &nWord);
    // With 0x1234 in memory and the byte 0xAB, the high-byte case gives 0xAB34 and the low-byte
    // case 0x12AB.
    nWord = bHighByte ? static_cast<WORD>((nWord & LOW_BYTE) | (nByte << BYTE_SHIFT))
                      : static_cast<WORD>((nWord & HIGH_BYTE) | nByte);
    return WriteAndVerifyReg16(nAddress, nWord);
}

// The whole block must lie in memory before anything is written.
ZorRc VdDspC55x::DownLoadProgram(DWORD nCount, DWORD nAddress, const BYTE* pBytes)
{
    if (nCount == 0 || nCount > ZORDSP_BLOCK_DATA_CB)
    {
        return VD_RC_DSP_C55X_BLOCK_BAD_COUNT;
    }
    // Added in 64 bits, since address 0xFFFFFFFF plus one byte would wrap to 0 and pass. A block
    // may end exactly at the limit: one byte at 0x4FFFF is accepted.
    if (static_cast<uint64_t>(nAddress) + nCount > VD_DSP_C55X_MEMORY_END)
    {
        OSA_TRACE("VdDspC55x[%d]::DownLoadProgram  Address (0x%X) is out of range\n", (int)GetInstance(),
                  (unsigned)nAddress);
        return VD_RC_DSP_C55X_BLOCK_OUT_OF_RANGE;
    }
    // Held for the whole block, so that the read and the write back in MergeByte stay together.
    VdDriverLockGuard lock;
    // An odd address names the low byte of the word before it. Four bytes from 0x101 go to the low
    // byte of 0x100, the whole word at 0x102 and the high byte of 0x104. A single byte at an odd
    // address is finished here, as the count drops to 0.
    if (nAddress % BYTES_PER_WORD != 0)
    {
        ZorRc rc = MergeByte(nAddress - 1, *pBytes, false);
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
        ++nAddress;
        --nCount;
        ++pBytes;
    }
    for (DWORD i = 0; i < nCount / BYTES_PER_WORD; ++i, nAddress += BYTES_PER_WORD, pBytes += BYTES_PER_WORD)
    {
        // The first byte becomes the high one: 0x12, 0x34 is written as 0x1234. A failure stops
        // the block and leaves the words before it written.
        ZorRc rc = WriteAndVerifyReg16(nAddress, static_cast<WORD>((pBytes[0] << BYTE_SHIFT) | pBytes[1]));
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
    }
    if (nCount % BYTES_PER_WORD != 0)
    {
        return MergeByte(nAddress, *pBytes, true);
    }
    return ZOR_S_OK;
}

// --- Memory window ------------------------------------------------------------------------------

ZorRc VdDspC55x::CheckHpiRange(DWORD nAddress, DWORD nCount, ZorRc rcBadRange)
{
    const uint64_t cbLength = static_cast<uint64_t>(nCount) * BYTES_PER_WORD;
    // Guards the 32-bit address arithmetic, not the size of the memory. One word at 0xFFFFFFFE
    // just fits, two words there are refused.
    if (cbLength >= BYTE_LENGTH_LIMIT || nAddress + cbLength > BYTE_LENGTH_LIMIT)
    {
        return rcBadRange;
    }
    return ZOR_S_OK;
}

ZorRc VdDspC55x::ReadHpi(DWORD nAddress, DWORD nCount, WORD* pBuffer)
{
    ZorRc rc = CheckHpiRange(nAddress, nCount, VD_RC_DSP_C55X_READ_HPI_BAD_RANGE);
    VdDriverLockGuard lock;
    // A refused range reaches the loop as a failed code and moves nothing. After a failed read the
    // buffer holds the words read before it.
    for (DWORD i = 0; i < nCount && ZOR_SUCCESS(rc); ++i)
    {
        rc = ReadReg16(nAddress + i * BYTES_PER_WORD, &pBuffer[i]);
    }
    return rc;
}

ZorRc VdDspC55x::WriteHpi(DWORD nAddress, DWORD nCount, const WORD* pWords)
{
    ZorRc rc = CheckHpiRange(nAddress, nCount, VD_RC_DSP_C55X_WRITE_HPI_BAD_RANGE);
    VdDriverLockGuard lock;
    // Stops at the first failed word; the words already written stay in memory, and none is read
    // back.
    for (DWORD i = 0; i < nCount && ZOR_SUCCESS(rc); ++i)
    {
        rc = WriteReg16(nAddress + i * BYTES_PER_WORD, pWords[i]);
    }
    return rc;
}

// --- Program start ------------------------------------------------------------------------------

void VdDspC55x::MakeStartStub(DWORD nRunAddress, WORD* pStub)
{
    // Run address 0x012345 gives the words 0x7A00, 0x010A, 0x7E23, 0x4500 and 0x9100.
    pStub[0] = STUB_WORD0;
    pStub[1] = static_cast<WORD>(STUB_WORD1 | (ByteOf(nRunAddress, RUN_ADDRESS_BYTE2_SHIFT) << BYTE_SHIFT));
    pStub[2] = static_cast<WORD>(STUB_WORD2 | ByteOf(nRunAddress, BYTE_SHIFT));
    pStub[3] = static_cast<WORD>(ByteOf(nRunAddress, 0) << BYTE_SHIFT);
    pStub[4] = STUB_WORD4;
}

ZorRc VdDspC55x::StartProgram(LONG nRunAddress)
{
    {
        // The lock is taken again inside PrepareRingAndMailbox and ForgetMailbox, so it has to
        // allow nesting. The block ends before the waits, which would otherwise hold up other
        // users of the lock.
        VdDriverLockGuard lock;
        ClearHpiBusy();
        if (nRunAddress < 0 || nRunAddress > VD_DSP_C55X_RUN_ADDRESS_MAX)
        {
            OSA_TRACE("VdDspC55x[%d]::StartProgram Invalid runAddr (%X)\n", (int)GetInstance(),
                      (unsigned)nRunAddress);
            return VD_RC_DSP_C55X_START_BAD_ADDRESS;
        }
        // Ring, read pointer and mailbox must be in place before the release, because the program
        // may use them as soon as it runs.
        PrepareRingAndMailbox();
        MarkProgramStarted(true);
        WORD aStub[VD_DSP_C55X_STUB_WORDS];
        MakeStartStub(static_cast<DWORD>(nRunAddress), aStub);
        for (DWORD i = 0; i < VD_DSP_C55X_STUB_WORDS; ++i)
        {
            (void)WriteReg16(VD_DSP_C55X_STUB_ADDR + i * BYTES_PER_WORD, aStub[i]);
        }
    }
    OsaStallExecution(STUB_SETTLE_US);
    // The release comes only after the complete stub is in memory, since the processor runs it
    // straight away.
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus != nullptr)
    {
        (void)pBus->ChildSetHpicResetBit(GetInstance());
    }
    OsaStallExecution(RELEASE_SETTLE_US);
    // Runs without the lock, as it waits for the program's replies. It also compares the ring and
    // mailbox addresses the program reports with this class's map.
    return EnableAndStartDialogue();
}

// Whether or not a program was started before. A running processor takes no release: the reset
// cycle brings it back to its boot mode (its memory kept), where the release runs the new stub.
ZorRc VdDspC55x::RestartProgram()
{
    (void)HwResetCycle(VD_DSP_RESET_PULSE_US);
    // The stub then branches to address 0, where the C54x family restarts at 1.
    return StartProgram(0);
}

// Cannot fail, so the dialogue always gets past this step, and the parent's clock frequencies are
// not asked for.
ZorRc VdDspC55x::SelectStartClockWord(WORD* pnClockWord)
{
    *pnClockWord = START_CLOCK_WORD;
    return ZOR_S_OK;
}

// Short beside the family's 50 ms; it comes on top of the 10 ms that StartProgram has already
// waited after the release.
DWORD VdDspC55x::StartSettleUs() const
{
    return LOADED_SETTLE_US;
}
