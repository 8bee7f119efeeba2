// VdDspC55x: a TI C55x (C5510) signal processor of the four-processor add-on module. It carries
// the C54x family's protocol with a running program (system commands, command mailbox, event
// ring, logical devices and connect points, attributes and texts) but reaches the processor
// otherwise: every DSP word by its byte address, through the carrier's child register operations
// (which are told the processor's instance and host-port base), without HPI registers of its own.
// It boots in its host-port boot mode: there is no kernel, LoadKernel only tests the host port,
// program blocks are bytes at byte addresses, and StartProgram writes a start stub that branches
// to the run address and has the carrier release the processor into it. Program images are not
// supported.
//
// Memory holds bytes big-endian in its 16-bit words: the byte at an even address is the high
// byte of the word there. Consecutive words of the ring and the mailbox lie 2 bytes apart, and
// both must lie below byte address 0x10000 (the read pointer is a 16-bit word).
#pragma once

#include "Sys/DeviceCore/VdDspC54x.h"

// Reply and event data buffers, in words.
constexpr DWORD VD_DSP_C55X_BUFFER_WORDS = 8180;
// The memory the host port reaches: byte addresses below this.
constexpr DWORD VD_DSP_C55X_MEMORY_END = 0x50000;
// The start stub, five words from this byte address.
constexpr DWORD VD_DSP_C55X_STUB_ADDR = 0x10000;
constexpr DWORD VD_DSP_C55X_STUB_WORDS = 5;
constexpr LONG VD_DSP_C55X_RUN_ADDRESS_MAX = 0xFFFFF;
// The host-port test from here up to the memory's end, in 64-byte blocks.
constexpr DWORD VD_DSP_C55X_TEST_START = 0x10040;
constexpr DWORD VD_DSP_C55X_TEST_BLOCK_CB = 64;
constexpr DWORD VD_DSP_C55X_TEST_ERROR_LIMIT = 250;

class VdDspC55x : public VdDspC54x
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);
    // Where the class's programs keep their event ring and command mailbox (byte addresses).
    static const VdDspMemoryMap s_MemoryMap;
    // The five words of the stub that branches to the run address.
    static void MakeStartStub(DWORD nRunAddress, WORD* pStub);

    VdDspC55x();
    ~VdDspC55x() override;

    // --- Overrides ----------------------------------------------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    LONG GetHwDeviceType() const override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;
    ZorRc OnInit() override;
    // One DSP word at a byte address, through the carrier.
    ZorRc WriteReg16(DWORD nAddress, WORD nValue) override;
    ZorRc ReadReg16(DWORD nAddress, WORD* pnValue) override;
    ZorRc CreateLogicalDevice(DWORD nArgument, LONG nDeviceType, VdDevice** ppDevice) override;

    // The host-port test: nothing is reset or loaded.
    ZorRc LoadKernel() override;
    ZorRc RestartProgram() override;
    ZorRc StartProgram(LONG nRunAddress) override;
    ZorRc DownLoadProgramImage(void* pUserImage, DWORD nElements) override;
    // nCount words from the byte address on, 2 bytes apart.
    ZorRc ReadHpi(DWORD nAddress, DWORD nCount, WORD* pBuffer) override;
    ZorRc WriteHpi(DWORD nAddress, DWORD nCount, const WORD* pWords) override;
    // The C54x's boot steps and word-addressed blocks do not exist here.
    ZorRc InitHpi() override;
    ZorRc EmbedKernel() override;
    ZorRc Relocate(WORD nDestination, WORD nLength) override;
    ZorRc IssueRunCmd(DWORD nRunAddress) override;
    ZorRc DownLoadProgram(DWORD nCommand, DWORD nCount, DWORD nAddress, DWORD nPage,
                          const WORD* pWords) override;

    // --- The processor's own operations -------------------------------------------------------
    // A program block of nCount bytes (1-256) from a byte address; each word written is read back.
    ZorRc DownLoadProgram(DWORD nCount, DWORD nAddress, const BYTE* pBytes);
    ZorRc WriteAndVerifyReg16(DWORD nAddress, WORD nValue);
    ZorRc WriteReg16Buf(DWORD nAddress, const WORD* pWords, DWORD nCount);
    ZorRc ReadReg16Buf(DWORD nAddress, WORD* pWords, DWORD nCount);
    // Reason 9 when nCount words from the byte address do not fit 32 bits of bytes or wrap.
    static ZorRc CheckHpiRange(DWORD nAddress, DWORD nCount, ZorRc rcBadRange);

protected:
    // --- The protocol on byte-addressed memory ------------------------------------------------
    void WriteGenericHpiBuffer(WORD hDspDevHandle, WORD nCode, DWORD nTaskRef, const BYTE* pData,
                               DWORD cbPart, DWORD bEndFlag) override;
    DWORD MailboxPartBytes() const override;
    WORD ReadMailboxCodeWord() override;
    void ReadMailboxHead(WORD* phHandle, WORD* pnTaskRef, WORD* pnDataLen) override;
    void ReadMailboxData(WORD* pBuffer, DWORD nWords) override;
    void AcknowledgeHostInterrupt() override;
    WORD ReadRecordCodeWord() override;
    WORD ReadEventWord() override;
    void ReadEventBlock(WORD* pBuffer, DWORD nWords) override;
    void AdvanceReadPointer() override;
    void WriteHostReadPointer() override;
    void PrepareRingAndMailbox() override;
    ZorRc SelectStartClockWord(WORD* pnClockWord) override;
    DWORD StartSettleUs() const override;

private:
    LONG AnswerBlock(OsaIrp* pIrp);
    LONG AnswerMemoryWindow(OsaIrp* pIrp, bool bWrite);
    // The read word with one of its bytes replaced.
    ZorRc MergeByte(DWORD nAddress, BYTE nByte, bool bHighByte);
    DWORD RingEnd() const;

    WORD m_aReplyBuffer[VD_DSP_C55X_BUFFER_WORDS];
    WORD m_aEventData[VD_DSP_C55X_BUFFER_WORDS];
    WORD m_aMailboxWords[VD_DSP_C55X_BUFFER_WORDS]; // a part's data words as they go out
};
