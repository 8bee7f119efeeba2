// The protocol of VdDspC55x on byte-addressed memory: the mailbox's words at fixed byte
// addresses, the event ring read word by word 2 bytes apart, the read pointer and the ring and
// mailbox prepared for a start. The processor is interrupted through the carrier; its host
// interrupt is the carrier's to acknowledge.
#include "Sys/DeviceCore/VdDspC55x.h"

#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdDspProtocol.h"

namespace
{
constexpr DWORD BYTES_PER_WORD = 2;
constexpr DWORD BYTE_SHIFT = 8;
// Byte offsets of the mailbox's words from its code word.
constexpr DWORD MAILBOX_HANDLE = 2;
constexpr DWORD MAILBOX_TASK_REF = 4;
constexpr DWORD MAILBOX_WORD_COUNT = 6;
constexpr DWORD MAILBOX_DATA = 8;
constexpr DWORD MAILBOX_LIMIT = 0x10000;
} // namespace

// A word whose option is off is not written and keeps its old content; the words after it stay.
void VdDspC55x::WriteGenericHpiBuffer(WORD hDspDevHandle, WORD nCode, DWORD nTaskRef, const BYTE* pData,
                                      DWORD cbPart, DWORD bEndFlag)
{
    VdDriverLockGuard lock;
    const DWORD nCodeAddr = GetMemoryMap().m_nIoctlCodeAddr;
    const bool bOdd = cbPart % 2 != 0;
    WORD nCodeWord = nCode;
    nCodeWord = static_cast<WORD>(nCodeWord | (bEndFlag != 0 ? VD_DSP_CODE_LAST_PART : 0));
    nCodeWord = static_cast<WORD>(nCodeWord | (bOdd ? VD_DSP_CODE_ODD_BYTES : 0));
    DWORD nWholeWords = cbPart / BYTES_PER_WORD;
    const DWORD nMaxWords = GetMemoryMap().m_nIoctlDataMaxSize;
    nWholeWords = nWholeWords < nMaxWords ? nWholeWords : nMaxWords;
    OSA_ASSERT_TEXT(nCodeAddr + MAILBOX_DATA + nWholeWords * BYTES_PER_WORD < MAILBOX_LIMIT,
                    "(m_nHpiIoctlCodeAddr + 8 + nWrites*2) < 0x10000");
    (void)WriteReg16(nCodeAddr, nCodeWord);
    if (IoctlHasHandle())
    {
        (void)WriteReg16(nCodeAddr + MAILBOX_HANDLE, hDspDevHandle);
    }
    if (IoctlHasTaskRef())
    {
        (void)WriteReg16(nCodeAddr + MAILBOX_TASK_REF, static_cast<WORD>(nTaskRef));
    }
    (void)WriteReg16(nCodeAddr + MAILBOX_WORD_COUNT, static_cast<WORD>(nWholeWords + (bOdd ? 1 : 0)));
    if (nWholeWords > 0)
    {
        // The request's data are little-endian words.
        for (DWORD i = 0; i < nWholeWords; ++i)
        {
            m_aMailboxWords[i] =
                static_cast<WORD>(pData[BYTES_PER_WORD * i] | (pData[BYTES_PER_WORD * i + 1] << BYTE_SHIFT));
        }
        (void)WriteReg16Buf(nCodeAddr + MAILBOX_DATA, m_aMailboxWords, nWholeWords);
    }
    if (bOdd)
    {
        (void)WriteReg16(nCodeAddr + MAILBOX_DATA + nWholeWords * BYTES_PER_WORD, pData[cbPart - 1]);
    }
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus != nullptr)
    {
        (void)pBus->ChildIssueDspInt(GetInstance());
    }
}

// The data area counts words: a part takes all of its bytes.
DWORD VdDspC55x::MailboxPartBytes() const
{
    return BYTES_PER_WORD * GetMemoryMap().m_nIoctlDataMaxSize;
}

WORD VdDspC55x::ReadMailboxCodeWord()
{
    WORD nWord0 = 0;
    (void)ReadReg16(GetMemoryMap().m_nIoctlCodeAddr, &nWord0);
    return nWord0;
}

void VdDspC55x::ReadMailboxHead(WORD* phHandle, WORD* pnTaskRef, WORD* pnDataLen)
{
    const DWORD nCodeAddr = GetMemoryMap().m_nIoctlCodeAddr;
    (void)ReadReg16(nCodeAddr + MAILBOX_HANDLE, phHandle);
    (void)ReadReg16(nCodeAddr + MAILBOX_TASK_REF, pnTaskRef);
    (void)ReadReg16(nCodeAddr + MAILBOX_WORD_COUNT, pnDataLen);
}

void VdDspC55x::ReadMailboxData(WORD* pBuffer, DWORD nWords)
{
    (void)ReadReg16Buf(GetMemoryMap().m_nIoctlCodeAddr + MAILBOX_DATA, pBuffer, nWords);
}

// The class never acknowledges the processor's host interrupt.
void VdDspC55x::AcknowledgeHostInterrupt() {}

DWORD VdDspC55x::RingEnd() const
{
    return GetMemoryMap().m_nEventBufStartAddr + BYTES_PER_WORD * GetMemoryMap().m_nEventBufLen;
}

WORD VdDspC55x::ReadRecordCodeWord()
{
    WORD nCodeWord = 0;
    (void)ReadReg16(GetHostReadPointer(), &nCodeWord);
    return nCodeWord;
}

void VdDspC55x::AdvanceReadPointer()
{
    const DWORD nNext = GetHostReadPointer() + BYTES_PER_WORD;
    SetHostReadPointer(static_cast<WORD>(nNext == RingEnd() ? GetMemoryMap().m_nEventBufStartAddr : nNext));
}

WORD VdDspC55x::ReadEventWord()
{
    WORD nWord = 0;
    (void)ReadReg16(GetHostReadPointer(), &nWord);
    AdvanceReadPointer();
    return nWord;
}

void VdDspC55x::ReadEventBlock(WORD* pBuffer, DWORD nWords)
{
    const DWORD nToEnd = (RingEnd() - GetHostReadPointer()) / BYTES_PER_WORD;
    const DWORD nFirst = nWords < nToEnd ? nWords : nToEnd;
    if (nFirst > 0)
    {
        (void)ReadReg16Buf(GetHostReadPointer(), pBuffer, nFirst);
    }
    DWORD nNext = GetHostReadPointer() + nFirst * BYTES_PER_WORD;
    if (nNext == RingEnd())
    {
        nNext = GetMemoryMap().m_nEventBufStartAddr;
    }
    if (nWords > nFirst)
    {
        (void)ReadReg16Buf(nNext, pBuffer + nFirst, nWords - nFirst);
        nNext += (nWords - nFirst) * BYTES_PER_WORD;
    }
    SetHostReadPointer(static_cast<WORD>(nNext));
}

void VdDspC55x::WriteHostReadPointer()
{
    (void)WriteReg16(GetMemoryMap().m_nEventBufProcessingAddr, GetHostReadPointer());
}

void VdDspC55x::PrepareRingAndMailbox()
{
    VdDriverLockGuard lock;
    ForgetMailbox();
    const VdDspMemoryMap& map = GetMemoryMap();
    SetHostReadPointer(map.m_nEventBufStartAddr);
    for (DWORD i = 0; i < map.m_nEventBufLen; ++i)
    {
        (void)WriteReg16(map.m_nEventBufStartAddr + i * BYTES_PER_WORD, VD_DSP_RING_EMPTY);
    }
    (void)WriteReg16(map.m_nEventBufProcessingAddr, map.m_nEventBufStartAddr);
    (void)WriteReg16(map.m_nIoctlCodeAddr, VD_DSP_MAILBOX_FREE);
}
