// VdDspC54x: a TI C54x signal processor reached through its host port interface (HPI). It
// holds the processor in reset, tests the host port, boots the driver's bootstrap kernel,
// takes program blocks and command-stream images, opens a window on the kernel mailbox and,
// once a program runs, carries commands to it and events from it. The boot-loader processors
// derive VdDspC5400x, which boots without a kernel; the concrete classes give the memory map.
//
// Every host-port access holds the driver-wide mutex (VdDriverLockGuard); a sequence holds it
// across all of its accesses, except where it waits for the processor in an image walk.
//
// Once a program runs, every command of the processor itself and of its logical devices goes
// through request path 0 into the program's command mailbox, one at a time and in parts when it
// is larger than the mailbox; the board's interrupt service runs the processor's event service,
// which finds the mailbox handed back, sends the next part or hands the reply to the one caller
// whose request was in the mailbox, and drains the event ring into the logical devices.
//
// Locks, in this order: the driver-wide mutex (the event service holds it for its whole run), the
// request path's mutex, then the processor's own mutex (the awaited commands and the hand-over of
// a reply to its logical device). The system channel's lock is taken before all of them.
#pragma once

#include <stdint.h>

#include <mutex>

#include "Osa/OsaEvent.h"
#include "Osa/OsaMutex.h"
#include "Sys/Core/VdIrp.h"
#include "Sys/DeviceCore/VdDsp.h"
#include "Sys/DeviceCore/VdDspCommandTickets.h"
#include "Sys/DeviceCore/VdDspHpi.h"
#include "Sys/DeviceCore/VdDspMemoryMap.h"

class VdLogicalDevice;
class VdPipe;

// Request path 0 carries every command of the processor and its logical devices.
constexpr int VD_DSP_COMMAND_PATH = 0;

// Connect-point sides: the pipe delivers into the processor (input) or the processor into the pipe.
constexpr LONG VD_DSP_DIRECTION_INPUT = 0;
constexpr LONG VD_DSP_DIRECTION_OUTPUT = 1;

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
    // The event service: the mailbox's hand-back, then the event ring record by record.
    ZorRc OnServeIrqs() override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;
    ZorRc OnInit() override;
    // Writes the request that became current on path 0 into the mailbox.
    ZorRc OnStartVdIrp(int eIrpType, VdIrp* pIrp) override;
    bool StartVdIrpNeedsDriverMutex() const override { return true; }
    // One HPI register (index 0, 2, 4 or 6; any other is refused with reason 9).
    ZorRc WriteReg16(DWORD nRegister, WORD nValue) override;
    ZorRc ReadReg16(DWORD nRegister, WORD* pnValue) override;
    // A pipe end takes a connect point of its side (end 1 the input side, end 0 the output side).
    ZorRc ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask) override;
    ZorRc DisconnectPipe(VdPipe* pPipe, DWORD nEnd) override;
    ZorRc CreateLogicalDevice(DWORD nArgument, LONG nDeviceType, VdDevice** ppDevice) override;
    void OnLogicalDeviceClosing(VdDevice* pLogicalDevice) override;
    // A pipe into a logical device, or a logical device into a pipe.
    ZorRc ConnectLogicalDevice(VdDevice* pDeviceA, DWORD nPortA, VdDevice* pDeviceB, DWORD nPortB) override;
    ZorRc DisconnectLogicalDevice(VdDevice* pDeviceA, DWORD nPortA, VdDevice* pDeviceB,
                                  DWORD nPortB) override;

    // --- Appended operations, in slot order -------------------------------------------------
    /* 1 */ virtual ZorRc InitHpi();
    /* 2 */ virtual ZorRc LoadKernel();
    /* 3 */ virtual ZorRc RestartProgram();
    // One program block: nCount words (1-128) for nAddress in page nPage (0-2).
    /* 4 */ virtual ZorRc DownLoadProgram(DWORD nCommand, DWORD nCount, DWORD nAddress, DWORD nPage,
                                          const WORD* pWords);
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
    // One system command (handle 0xFF00) and its reply; *pcbReply gets the reply's size. One
    // caller at a time; a caller must not hold the driver-wide mutex, which the reply needs.
    ZorRc DspIoControlCall(WORD nCode, const void* pData, WORD cbData, void* pReply, DWORD cbReply,
                           DWORD nTimeoutMs, WORD* pcbReply);

    // --- Command mailbox --------------------------------------------------------------------
    // Writes a request into the mailbox, its first part when it is larger than the mailbox:
    // reason 25 while another request holds the mailbox, else 4 (transfer under way).
    ZorRc StartHpiCommand(WORD hDspDevHandle, WORD nCode, DWORD nTaskRef, const BYTE* pData, DWORD cbData,
                          DWORD bEndFlag);
    // A command of a logical device (its handle, code, task reference and data) whose caller
    // waits for the reply, which reaches the device's OnDeviceNotify with code 0x8000 only while
    // the caller waits: *pnTicket names the command for AbandonCommand. Reason 25 when the path
    // is full; reason 26 when the processor does not work.
    ZorRc QueueCommand(WORD hDspDevHandle, WORD nCode, DWORD nTaskRef, const void* pData, DWORD cbData,
                       DWORD* pnTicket);
    // The caller of the ticket's command stopped waiting: a later reply to it is dropped.
    void AbandonCommand(DWORD nTicket);
    bool IsMailboxBusy() const { return m_bHpiBusy; }

    // --- Logical devices and connect points ---------------------------------------------------
    // The device in the table slot of the handle's low byte, or null.
    VdLogicalDevice* GetLogicalDevice(WORD hDspDevHandle) const;
    // The connect point of the pipe on a side (VD_DSP_DIRECTION_*): reason 9 for another
    // direction, reason 16 when the pipe holds none there.
    ZorRc FindHostConnectPoint(VdPipe* pPipe, LONG nDirection, LONG* pnIndex);
    DWORD GetConnectPointCount(LONG nDirection) const;
    // The side's map of taken time slots (32 bytes), null for another direction.
    const BYTE* GetConnectMap(LONG nDirection) const;

    // --- State ----------------------------------------------------------------------------
    const VdDspMemoryMap& GetMemoryMap() const { return m_map; }
    bool IsProgramLoaded() const { return m_bProgramLoaded; }
    bool IsProgramStarted() const { return m_bProgramStarted; }
    DWORD GetLogicalDeviceCount() const { return m_nLogicalDevices; }
    DWORD GetRxOverflowCount() const { return m_nRxOverflowCount; }
    DWORD GetVdIrpMaxUsage() const { return m_nVdIrpMaxUsage; }
    WORD GetHostReadPointer() const { return m_dsp2HostCmdBufAddr; }

protected:
    VdDspC54x();

    void SetMemoryMap(const VdDspMemoryMap& map) { m_map = map; }
    // The reply and event data buffers of a concrete class (the event buffer holds the ring
    // length it was built for plus one word).
    void AttachBuffers(WORD* pReplyBuffer, WORD* pEventData, DWORD nEventDataWords);
    // Forgets every logical device, connect point, command and event state, and flushes path 0.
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
    struct DeviceConnection
    {
        VdPipe* m_pPipe;
        VdLogicalDevice* m_pDevice;
        LONG m_nDirection;
    };
    struct ConnectSide
    {
        VdPipe* m_apPoints[VD_DSP_CONNECT_POINTS];
        DWORD m_nPoints;
        BYTE m_abMap[VD_DSP_CONNECT_MAP_CB];
    };

    // --- Command mailbox (VdDspC54xMailbox.cpp) -------------------------------------------------
    // Writes one part: head words by the options, whole data words, an odd last byte, DSPINT.
    void WriteGenericHpiBuffer(WORD hDspDevHandle, WORD nCode, DWORD nTaskRef, const BYTE* pData,
                               DWORD cbPart, DWORD bEndFlag);
    // The event service's look at the mailbox: 0 while the command runs or after a part or a
    // reply was dealt with; a failure with reason 5 after a fault that disabled the processor.
    ZorRc ServeCommandReply();
    ZorRc DeliverSystemReply(WORD nDataLen);
    ZorRc DeliverDeviceReply(WORD nTaskRef, WORD nDataLen);
    // The mailbox is free again: the next request of path 0, or the current one that found the
    // mailbox busy when it became current.
    void StartNextCommand();
    void ForgetCommand();

    // --- Event ring (VdDspC54xEventRing.cpp) ----------------------------------------------------
    // The word at the read pointer; the pointer moves on by one, wrapping at the ring's end.
    WORD ReadEventWord();
    // nWords from the read pointer in at most two buffered reads, the second from the ring's start.
    void ReadEventBlock(WORD* pBuffer, DWORD nWords);
    void SkipEventWords(DWORD nWords);
    void AdvanceReadPointer();
    // One record after its code word (*pnDataLen its data count): 0 when served, a failure with
    // reason 5 after a fault.
    ZorRc ServeRecord(WORD nCodeWord, WORD* pnDataLen);
    void ServeSystemNotify(WORD nCode, WORD hDspDevHandle, WORD nDataLen);
    LONG TakeSingleDataWord(WORD nDataLen, DWORD* pnConsumed);
    // Posts the event with the task reference last read in this service call as first parameter.
    void PostServiceEvent(LONG nEventCode, LONG nParam2);
    // Event 5, the processor disabled; answers rcFault.
    ZorRc Fault(ZorRc rcFault);

    // --- Logical devices (VdDspC54xLogicalDevices.cpp) ------------------------------------------
    ConnectSide* Side(LONG nDirection);
    const ConnectSide* Side(LONG nDirection) const;
    // The pipe and device of a connection between a pipe and a logical device, with its direction;
    // rcNotPair for any other pair.
    ZorRc ClassifyConnection(VdDevice* pDeviceA, VdDevice* pDeviceB, DeviceConnection* pConnection,
                             ZorRc rcNotPair);
    ZorRc TellDevice(const DeviceConnection& connection, bool bConnect);
    // Disconnects every logical device of the side whose connect point is nIndex.
    void DisconnectDevicesAt(VdPipe* pPipe, LONG nDirection, LONG nIndex);
    // --- Program start (VdDspC54xStart.cpp) ---------------------------------------------------
    // Every ring word the empty mark, the read pointer at the ring's start, the mailbox free.
    void PrepareRingAndMailbox();
    ZorRc StartDialogue();

    // Runs access(bus, high-byte address, low-byte address) for a host-port register on the
    // board's register bus under the driver lock; rcBadRegister when the index is no host-port
    // register.
    template <typename Access> ZorRc AccessRegister(DWORD nRegister, ZorRc rcBadRegister, Access access);
    void SetDefaultOptions();
    // A system command whose reply has nReplyCb bytes with the DSP's result in word 0.
    ZorRc SystemQuery(WORD nCode, DWORD nReplyCb, DWORD nTimeoutMs, WORD* pReply, ZorRc rcBadSize,
                      ZorRc rcDspFailed);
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

    // Command in the mailbox. Its data are the processor's copy, so that a flush of the path
    // cannot take them away between its parts.
    bool m_bHpiBusy;
    WORD m_nHpiCode;
    WORD m_hHpiDspDevHandle;
    DWORD m_nHpiTaskRef;
    DWORD m_bHpiEndFlag;
    DWORD m_cbHpiRemaining;
    const BYTE* m_pHpiRemaining;
    BYTE m_abHpiData[VD_IOBUFFER_CB];
    DWORD m_nHpiSerial;   // the path's name of the request in the mailbox
    DWORD m_nHpiTicket;   // its caller's ticket, or none
    bool m_bStartRefused; // the current request found the mailbox busy and was not written

    // Callers waiting for replies; guarded by m_dspMutex.
    VdDspCommandTickets m_tickets;

    // System command reply.
    std::mutex m_systemCallLock; // one system command at a time
    bool m_bWaitingForReply;
    DWORD m_nSystemTicket;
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
    // The service call in progress: the last task reference read and the last record's time.
    DWORD m_nServiceTaskRef;
    uint64_t m_nServiceTime;

    // Logical devices and connect points.
    VdLogicalDevice* m_apLogicalDevices[VD_DSP_LOGIC_DEVS_MAX];
    DWORD m_nLogicalDevices;
    ConnectSide m_sides[2];
};
