// VdDspC54x: a TI C54x signal processor reached through its host port interface (HPI). It
// holds the processor in reset, tests the host port, boots the driver's bootstrap kernel,
// takes program blocks and command-stream images, opens a window on the kernel mailbox and,
// once a program runs, carries commands to it and events from it. The boot-loader processors
// derive VdDspC5400x, which boots without a kernel; the concrete classes give the memory map.
//
// Every host-port access holds the driver-wide mutex (VdDriverLockGuard); a sequence holds it
// across all of its accesses, except where it waits for the processor in an image walk.
#pragma once

#include "Osa/OsaEvent.h"
#include "Osa/OsaMutex.h"
#include "Sys/DeviceCore/VdDsp.h"
#include "Sys/DeviceCore/VdDspHpi.h"
#include "Sys/DeviceCore/VdDspMemoryMap.h"

class VdPipe;

class VdDspC54x : public VdDsp
{
public:
    static const VdClassInfo s_ClassInfo;

    ~VdDspC54x() override;

    // --- Overrides, in the order of the operation table ------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc SwReset() override;
    ZorRc DbgDump(LONG nCmd) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;
    ZorRc OnInit() override;
    // One HPI register (index 0, 2, 4 or 6; any other is refused with reason 9).
    ZorRc WriteReg16(DWORD nRegister, WORD nValue) override;
    ZorRc ReadReg16(DWORD nRegister, WORD* pnValue) override;

    // --- Appended operations, in slot order -------------------------------------------------
    /* 1 */ virtual ZorRc InitHpi();
    /* 2 */ virtual ZorRc LoadKernel();
    /* 3 */ virtual ZorRc RestartProgram();
    // One program block: nCount words (1-128) for nAddress in page nPage (0-2).
    /* 4 */ virtual ZorRc DownLoadProgram(DWORD nCommand, DWORD nCount, DWORD nAddress, DWORD nPage, const WORD* pWords);
    // Plays the caller's command-stream image of nElements 16-bit elements.
    /* 5 */ virtual ZorRc DownLoadProgramImage(void* pUserImage, DWORD nElements);
    /* 6 */ virtual ZorRc EmbedKernel();
    /* 7 */ virtual ZorRc Relocate(WORD nDestination, WORD nLength);
    /* 8 */ virtual ZorRc IssueRunCmd(DWORD nRunAddress);
    // The memory window on the kernel mailbox, 0x1000-0x17FF.
    /* 9 */ virtual ZorRc ReadHpi(DWORD nAddress, DWORD nCount, WORD* pBuffer);
    /* 10 */ virtual ZorRc WriteHpi(DWORD nAddress, DWORD nCount, const WORD* pWords);

    // --- Host port ----------------------------------------------------------------------------
    // nCount words of one register through the board's buffered byte-pair access.
    ZorRc ReadReg16Buf(DWORD nRegister, WORD* pBuffer, DWORD nCount);
    // nCount words taken from a byte buffer of little-endian words.
    ZorRc WriteReg16Buf(DWORD nRegister, const BYTE* pBytes, DWORD nCount);
    // Waits for HINT: 0, or reason 3 once nTimeoutMs have passed.
    ZorRc PollHint(DWORD nTimeoutMs);

    // --- Program start and system commands ------------------------------------------------
    ZorRc StartProgram(LONG nRunAddress);
    // Re-initialises the processor's serial ports after a clock change of the board.
    ZorRc InitBsp();
    // One system command (handle 0xFF00) and its reply; *pcbReply gets the reply's size.
    ZorRc DspIoControlCall(WORD nCode, const void* pData, WORD cbData, void* pReply, DWORD cbReply,
                           DWORD nTimeoutMs, WORD* pcbReply);

    // --- State ----------------------------------------------------------------------------
    const VdDspMemoryMap& GetMemoryMap() const { return m_map; }
    bool IsProgramLoaded() const { return m_bProgramLoaded; }
    bool IsProgramStarted() const { return m_bProgramStarted; }
    DWORD GetLogicalDeviceCount() const { return m_nLogicalDevices; }
    DWORD GetRxOverflowCount() const { return m_nRxOverflowCount; }

protected:
    VdDspC54x();

    void SetMemoryMap(const VdDspMemoryMap& map) { m_map = map; }
    // The reply and event data buffers of a concrete class (the event buffer holds the ring
    // length it was built for plus one word).
    void AttachBuffers(WORD* pReplyBuffer, WORD* pEventData, DWORD nEventDataWords);
    // Forgets every logical device, connect point, command and event state.
    void ResetProtocolState();
    void ClearProgramFlags();

    // Host-port steps for the boot sequences (the caller holds the host-port lock).
    ZorRc WriteHpic(WORD nValue) { return WriteReg16(VD_DSP_HPIC_REG, nValue); }
    ZorRc SetHpia(WORD nAddress) { return WriteReg16(VD_DSP_HPIA_REG, nAddress); }
    ZorRc WriteHpid(WORD nValue) { return WriteReg16(VD_DSP_HPID_INC_REG, nValue); }
    ZorRc ReadHpid(WORD* pnValue) { return ReadReg16(VD_DSP_HPID_INC_REG, pnValue); }
    void WriteHpidWords(const WORD* pWords, DWORD nCount);
    void WriteHpidFill(WORD nValue, DWORD nCount);
    // HPIC 0x0808, HPIA nHpia, the test word written and read back; answers 1 when it differs.
    DWORD TestWord(WORD nHpia);
    // Writes the counting pattern from HPIA + 1 on and reads it back from nReadAddress;
    // answers the number of words that differ.
    DWORD TestPattern(WORD nReadAddress);
    void ReadHpidWords(WORD* pBuffer, DWORD nCount);
    // The memory-window transfer of a range already checked, under the driver lock: HPIA at the
    // first word for a read, one below it for a write (a write moves HPIA on first).
    ZorRc ReadWindowWords(DWORD nAddress, DWORD nCount, WORD* pBuffer);
    ZorRc WriteWindowWords(DWORD nAddress, DWORD nCount, const WORD* pWords);

private:
    // Runs access(bus, high-byte address, low-byte address) for a host-port register on the
    // board's register bus under the driver lock; rcBadRegister when the index is no host-port
    // register.
    template <typename Access>
    ZorRc AccessRegister(DWORD nRegister, ZorRc rcBadRegister, Access access);
    void SetDefaultOptions();
    // A system command whose reply has nReplyCb bytes with the DSP's result in word 0.
    ZorRc SystemQuery(WORD nCode, DWORD nReplyCb, DWORD nTimeoutMs, WORD* pReply, ZorRc rcBadSize, ZorRc rcDspFailed);
    ZorRc GetStatisticAttribute(DWORD nId, DWORD* pnValue);
    LONG AnswerHpiWindow(OsaIrp* pIrp, bool bWrite);
    LONG AnswerBlock(OsaIrp* pIrp);
    LONG AnswerImage(OsaIrp* pIrp);

    VdDspMemoryMap m_map;

    // Protocol options (attributes 18-23).
    DWORD m_bEventHasHandle;
    DWORD m_bEventHasTaskRef;
    DWORD m_bEventHasTimestamp;
    DWORD m_bIoctlHasHandle;
    DWORD m_bIoctlHasTaskRef;
    DWORD m_bRxOverflowDisables;

    // Program state.
    bool m_bProgramStarted;
    bool m_bProgramLoaded;

    // Command in the mailbox.
    bool m_bHpiBusy;
    WORD m_nHpiCode;
    WORD m_hHpiDspDevHandle;
    DWORD m_nHpiTaskRef;
    DWORD m_bHpiEndFlag;
    DWORD m_cbHpiRemaining;
    const BYTE* m_pHpiRemaining;

    // System command reply.
    bool m_bWaitingForReply;
    OsaEvent m_evDspIoCommandComplete;
    WORD* m_pReplyBuffer;
    DWORD m_nReplyWords;

    // Event ring.
    WORD m_dsp2HostCmdBufAddr;
    WORD* m_pEventData;
    DWORD m_nEventDataWords;
    OsaMutex m_dspMutex;
    DWORD m_nRxOverflowCount;
    DWORD m_nRxOverflowLimit;
    DWORD m_nVdIrpMaxUsage;

    // Logical devices and connect points.
    VdDevice* m_apLogicalDevices[VD_DSP_LOGIC_DEVS_MAX];
    DWORD m_nLogicalDevices;
    VdPipe* m_apInputPoints[VD_DSP_CONNECT_POINTS];
    VdPipe* m_apOutputPoints[VD_DSP_CONNECT_POINTS];
    DWORD m_nInputPoints;
    DWORD m_nOutputPoints;
    BYTE m_aInputMap[VD_DSP_CONNECT_MAP_CB];
    BYTE m_aOutputMap[VD_DSP_CONNECT_MAP_CB];
};
