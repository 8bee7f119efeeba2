// VdFalc: one FALC-LH T1/E1 framer with its line interface, a child of the board that carries
// it. The framer reaches its registers only by logical index: a map from index to board address
// (made absolute at initialisation from the chip offsets and the framer's base address, the
// hardware base's StartAddr) and a shadow of the last value written to each index (-1 while not
// written since the last open). Every access goes through the board's register bus; single bits
// and bit fields change through the bus's locked read-modify-write, which keeps the shadow.
//
// This class holds the register access, the command-register write, the resets, the register
// self test and integrity check, and the line configuration (line mode set-up from the stored
// E1 or T1 record, clock mode, termination, pulse shapes, system time offsets, thresholds,
// remote-alarm modes, interrupt pin), the interrupt service with the once-a-second processing of
// counters, slips, layer-1 and alarm states, the interrupt-synchronised enable and disable, the
// event and reason texts, the line-interface I/O controls and the attributes 8-19. The
// signalling-bit access and the pipes and logical devices extend it.
//
// Locks: m_accessToFalc guards register sequences and the framer state; the interrupt service
// holds it for its whole run. m_accessToCmdr serialises the command-register write at execution
// level 0.
#pragma once

#include <ZorT1E1Config.h>
#include "Osa/OsaMutex.h"
#include "Sys/Core/VdHwDevice.h"
#include "Sys/DeviceCore/VdFalcRegisters.h"
#include "Sys/DeviceCore/VdFalcStatus.h"
#include "Sys/DeviceCore/VdFalcXpmTable.h"

class VdLogicalDevice;
class VdPipe;

// The logical devices a framer hosts, each at most once.
enum VdFalcLogicalSlot : DWORD
{
    FA_SLOT_HDLC_RECEIVER = 0,
    FA_SLOT_HDLC_SENDER,
    FA_SLOT_T1_DL_BITS,
    FA_SLOT_E1_SA_BITS,
    FA_SLOT_T1_ROB_BITS,
    FA_SLOT_E1_ABCD_BITS,
    FA_SLOT_COUNT
};

struct VdFalcLogicalDeviceSlot
{
    DWORD m_bExists;
    VdDevice* m_pDevice;
};

constexpr DWORD FA_T1_CHANNELS = 24;
constexpr int32_t FA_T1_FRAME_F72 = 3; // the T1 frame format of the TR08 signalling
constexpr DWORD FA_RESET_BUDGET = 100;
constexpr DWORD FA_RESYNC_BUDGET = 100;

class VdFalc : public VdHwDevice
{
    // The FALC56 replaces the chip-specific operations on the framer's own state.
    friend class VdFalc56;

public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdFalc();
    ~VdFalc() override;

    // --- Overrides of the device and hardware bases ---------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    // The E1 or T1 text of the current line mode.
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    // Reasons 29-55 are the framer's; those below go to the base.
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc Reset() override;
    ZorRc SwReset() override;
    // The interrupt service; the board calls it with the driver-wide mutex held.
    ZorRc OnServeIrqs() override;
    // The line-interface requests; every other code goes to the base.
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnOpen() override;
    // Open the framer's interrupt masks (those of the line mode, or those in force at the last
    // disable) and its interrupt source; refused before a line mode was set up.
    ZorRc OnSyncEnable(DWORD nArgument) override;
    // Save the masks in force, mask every framer interrupt and close the interrupt source.
    ZorRc OnSyncDisable(DWORD nArgument) override;
    ZorRc OnInit() override;
    // Register access by logical index (the register arguments are faReg values).
    ZorRc WriteReg8(DWORD faReg, BYTE nValue) override;
    ZorRc ReadReg8(DWORD faReg, BYTE* pnValue) override;
    void WriteBufToOneReg8(DWORD faReg, const BYTE* pBuffer, DWORD nCount) override;
    void ReadBufFromOneReg8(DWORD faReg, BYTE* pBuffer, DWORD nCount) override;
    ZorRc Read2Reg8(DWORD faReg1, DWORD faReg2, BYTE* pnValue1, BYTE* pnValue2) override;
    // Pipes on the framer's two highways: the first carries the line's time slots, the second
    // the HDLC time-slot signalling.
    ZorRc ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask) override;
    ZorRc DisconnectPipe(VdPipe* pPipe, DWORD nEnd) override;
    // The transmit time slots of the pipe end go in use (enable) or back to the idle code.
    ZorRc EnablePipe(VdPipe* pPipe, DWORD nEnd) override;
    ZorRc DisablePipe(VdPipe* pPipe, DWORD nEnd) override;
    // One of the six hosted devices, at most one of each type.
    ZorRc CreateLogicalDevice(DWORD nArgument, LONG nDeviceType, VdDevice** ppDevice) override;
    void OnLogicalDeviceClosing(VdDevice* pLogicalDevice) override;
    // HDLC time-slot signalling: a pipe into the HDLC receiver, or the HDLC sender into a pipe.
    ZorRc ConnectLogicalDevice(VdDevice* pSource, DWORD nSourceArgument, VdDevice* pDestination,
                               DWORD nDestinationArgument) override;
    ZorRc DisconnectLogicalDevice(VdDevice* pSource, DWORD nSourceArgument, VdDevice* pDestination,
                                  DWORD nDestinationArgument) override;

    // --- Framer operations, in slot order -------------------------------------------------
    /* 58 */ virtual ZorRc SetSystemTval();
    /* 59 */ virtual ZorRc TestRegisterAccess();
    /* 60 */ virtual ZorRc SetLiMode(LONG nLiMode);
    /* 61 */ virtual ZorRc SetClockMode(LONG nMode);
    /* 62 */ virtual ZorRc SetIpcOptions();
    /* 63 */ virtual ZorRc SetLineTermination(LONG nMode);
    /* 64 */ virtual ZorRc SetMonitorMode(DWORD bOn);
    /* 65 */ virtual ZorRc SetReceiveSlicer(LONG nMode);
    /* 66 */ virtual ZorRc SetReceiveInputThreshold(DWORD nMillivolts);
    /* 67 */ virtual ZorRc GetReceiveInputThreshold(DWORD* pnMillivolts);
    /* 68 */ virtual ZorRc InsertSingleBitDefect(DWORD nDefectType);
    // The received robbed bits: four words A, B, C, D, each tagged with its plane in the top byte.
    /* 69 */ virtual ZorRc GetBitRobData(DWORD* pBlock);
    /* 70 */ virtual ZorRc SetSystemClockRate(DWORD nRate);
    /* 71 */ virtual ZorRc SetSystemDataRate(DWORD nRate);
    // The queued robbed bits to XS1-XS12, at the multiframe that takes them.
    /* 72 */ virtual ZorRc WriteBitRobData();
    /* 73 */ virtual ZorRc SetChipOption(DWORD nValue);
    /* 74 */ virtual ZorRc GetChipOption(DWORD* pnValue);
    /* 75 */ virtual ZorRc SetRemoteAlarmModes(LONG nTxMode, LONG nRxMode);

    // --- Line controls (ZorT1E1Ioctl.h) ---------------------------------------------------
    // The alarm's transmit bit set or cleared (ZorT1E1Alarm); reason 30 for another alarm.
    ZorRc AlarmOn(DWORD nAlarm);
    ZorRc AlarmOff(DWORD nAlarm);
    // ZorT1E1LineLoop; reason 34 for another loop.
    ZorRc SetLineLoop(DWORD nLoop);
    // The receiver searches the frame alignment again; reason 53 without a line mode.
    ZorRc ForceResync();
    // 1 while FRS0 shows neither loss of signal nor loss of frame alignment. Only the service's
    // once-a-second step keeps the state it reports as events 21 and 22.
    ZorRc GetLayer1Status(DWORD* pnStatus);
    // Nonzero: the transmitter drives the line; 0: the line is high impedance.
    ZorRc XmitPinControl(DWORD bEnable);
    // LCR1's sequence bits (ZorT1E1PrbsMode, second value 0 or 1); reason 53 for other values.
    ZorRc SetE1PrbsConfig(DWORD nMode, DWORD nValue);

    // --- Signalling-bit access (each kind off after every open) -----------------------------
    // E1 CAS ABCD bits. Bit-mask form: four words A, B, C, D, bit n channel n + 1 (1-30);
    // channelized form: one channel's nibble, A in bit 3.
    ZorRc ABCDBitAccessEnable();
    ZorRc ABCDBitAccessDisable();
    ZorRc SetABCDBitData(const DWORD* pMasks);
    ZorRc GetABCDBitData(DWORD* pMasks);
    ZorRc SetChannelizedABCDBitData(DWORD nChannel, DWORD nNibble);
    ZorRc GetChannelizedABCDBitData(DWORD nChannel, DWORD* pnNibble);
    // E1 Sa4-Sa8 (index 0-4) and the two Si bits.
    ZorRc EnableE1SBitAccess();
    ZorRc DisableE1SBitAccess();
    ZorRc SetE1SaBit(DWORD nIndex, DWORD nValue);
    ZorRc GetE1SaBit(DWORD nIndex, DWORD* pnValue);
    ZorRc SetE1SiBits(DWORD nSi1, DWORD nSi2);
    ZorRc GetE1SiBits(DWORD* pnSi1, DWORD* pnSi2);
    // T1 robbed bits: the block of four words A, B, C, D (bits 0-23 channels 1-24) or one
    // channel's nibble. The T1 set-up turns the access on itself with signalling mode 2.
    virtual ZorRc BitRobAccessEnable();
    ZorRc BitRobAccessDisable();
    ZorRc SetBitRobData(const DWORD* pBlock);
    ZorRc SetChannelizedBitRobData(DWORD nChannel, DWORD nNibble);
    ZorRc GetChannelizedBitRobData(DWORD nChannel, DWORD* pnNibble);
    // T1 DL bits (up to 24, sent with the frame format's registers).
    ZorRc EnableT1DlBitAccess();
    ZorRc DisableT1DlBitAccess();
    ZorRc SetT1DlBits(DWORD nValue);

    // --- Register helpers -----------------------------------------------------------------
    // The register byte, or 0 for an index that names no register.
    BYTE FaReadReg8(DWORD faReg);
    // (old & ~nMask) | nValue under the board's lock; the shadow follows.
    ZorRc WriteMaskedReg8(DWORD faReg, BYTE nMask, BYTE nValue);
    ZorRc SetBitReg8(DWORD faReg, BYTE nBit);
    ZorRc ClrBitReg8(DWORD faReg, BYTE nBit);
    // Writes a command once the chip has finished the previous one.
    ZorRc WriteCmdr(BYTE nCommand);
    ZorRc CheckRegisterIntegrity();

    // --- Line configuration ---------------------------------------------------------------
    void StoreE1Config(const E1ConfigRecord& record);
    void StoreT1Config(const T1ConfigRecord& record);
    ZorRc ReadE1Config(E1ConfigRecord* pRecord) const;
    ZorRc ReadT1Config(T1ConfigRecord* pRecord) const;
    // Stored by the board when it sets the line's termination.
    void SetLineTerminationMode(LONG nMode) { m_nTerminationMode = nMode; }
    LONG GetLineTerminationMode() const { return m_nTerminationMode; }
    ZorRc ApplyXpmTable();
    ZorRc SetTransmitPulseMask(DWORD nP0, DWORD nP1, DWORD nP2, DWORD nP3);
    ZorRc GetTransmitPulseMask(DWORD* pnP0, DWORD* pnP1, DWORD* pnP2, DWORD* pnP3);
    ZorRc SetInterruptPinMode();
    // ICB1-ICB4 (T1: ICB1-ICB3) from the idle mask, all in use while CAS/robbed bits are on.
    ZorRc WriteIdleChannels();

    // --- Members the board writes ---------------------------------------------------------
    void SetSystemTvalValues(WORD nTx, WORD nRx)
    {
        m_nSystemTvalTx = nTx;
        m_nSystemTvalRx = nRx;
    }
    WORD GetSystemTvalTx() const { return m_nSystemTvalTx; }
    WORD GetSystemTvalRx() const { return m_nSystemTvalRx; }
    void SetIntPinActiveLow(DWORD bActiveLow) { m_bIntPinActiveLow = bActiveLow; }
    // The three pulse-shape tables, in the order E1, E1 at 75 ohm, T1.
    XpmTable* GetXpmE1() { return m_aXpmE1; }
    XpmTable* GetXpmE1Term75() { return m_aXpmE1Term75; }
    XpmTable* GetXpmT1() { return m_aXpmT1; }

    // --- State ----------------------------------------------------------------------------
    LONG GetLiMode() const { return m_nLiMode; }
    LONG GetClockMode() const { return m_nClockMode; }
    bool IsE1Active() const { return m_bE1Active != 0; }
    bool IsT1Active() const { return m_bT1Active != 0; }
    void SetChannelizedAccess(DWORD bOn) { m_bChannelizedAccess = bOn; }
    DWORD GetResetBudget() const { return m_nResetBudget; }
    DWORD GetResyncBudget() const { return m_nResyncBudget; }
    bool IsAutomaticForceResync() const { return m_bAutomaticForceResync != 0; }
    // The layer-1 state that the once-a-second step last reported.
    DWORD GetReportedLayer1Status() const { return m_l1Status; }
    const FalcAlarmStatus& GetAlarmStatus() const { return m_alarmStatus; }
    // GIS and ISR0-ISR5 as the last service read them.
    const BYTE* GetIrqStatus() const { return m_abIrqStatus; }
    // The shadow of an index (-1 while not written since the last open, also for a bad index).
    LONG GetShadow(DWORD faReg) const;
    // The board address of an index (its map entry), -1 for an index above 116.
    LONG GetRegisterAddress(DWORD faReg) const;
    const BYTE* GetImrSaved() const { return m_abImrSaved; }
    BYTE GetSystemClockRate() const { return m_nSystemClockRate; }
    BYTE GetSystemDataRate() const { return m_nSystemDataRate; }
    // The idle mask, byte k for time slots 8k (bit 7) to 8k + 7.
    const BYTE* GetIdleMask() const { return m_abIdleMask; }
    DWORD GetSignallingIrqCount() const { return m_nSignallingIrqCount; }

protected:
    // The framer's members back to their open values.
    void InitializeMembers();
    // The framer's base address on the board.
    DWORD GetDeviceBaseAddress() const { return GetStartAddr(); }
    // True for an index that names a register; traces the failure otherwise ("faReg" or
    // "regAddr" as pszName).
    bool IsRegisterUsable(DWORD faReg, const char* pszName) const;
    // The register-map word as a divisor (1 on the cards of this system).
    DWORD RegisterUnits() const;
    bool IsFalc56Map() const;
    // The steps of a software reset: the registers written since the last open written again
    // (not those whose read value differs from the written one), and the HDLC sender's reset.
    void ReplayRegisterShadow();
    ZorRc ResetHdlcSender();

    LONG m_sqRegAddr[FA_REG_COUNT];
    LONG m_sqRegShadow[FA_REG_COUNT];
    OsaMutex m_accessToFalc;
    OsaMutex m_accessToCmdr;

private:
    ZorRc SetupE1();
    ZorRc SetupT1();
    // The steps both set-ups begin with: the stored record and the clock mode checked, clock
    // mode, line interface, version (*pnVersion), transmit line off.
    ZorRc BeginLineSetup(bool bConfigStored, ZorRc rcNotStored, BYTE* pnVersion);
    // After the mode's FMR1 bits: the chip version, receive slicer, interrupt pin, IPC, LIM1 and
    // the frame format cleared.
    ZorRc SetupLineInterface(BYTE nVersion, bool bTraceFalc56, LONG nSlicer, BYTE nLim1);
    // The idle code and channels, the system TVAL and the interrupt masks the enable writes.
    ZorRc LoadIdleAndMasks(LONG nLiMode, BYTE nIdleCode, const BYTE* pabImrMasks);
    // PCD, PCR, transmit power and receiver equalizer: the tail both records share.
    ZorRc ApplyLineDriverFields(BYTE nPcd, BYTE nPcr, int32_t eTransmitPower, int32_t eReceiverEqualizer);
    ZorRc ApplyClockMode();
    ZorRc CheckChipVersion(BYTE nVersion, bool bTraceFalc56);
    ZorRc ApplyE1Fields(const E1ConfigRecord& record);
    ZorRc ApplyE1LineCodes(const E1ConfigRecord& record);
    ZorRc ApplyT1Fields(const T1ConfigRecord& record);
    ZorRc ApplyT1FrameFormat(const T1ConfigRecord& record);
    // One boolean field: 0 clears the bits, 1 sets them, any other value fails with rcBad.
    ZorRc ApplyFlagField(int32_t nValue, DWORD faReg, BYTE nBits, ZorRc rcBad);
    ZorRc ApplyLineCode(int32_t nValue, BYTE nMask, BYTE nAmi, BYTE nHdb3, ZorRc rcBad);
    void ApplyCcbRegisters(DWORD nClearChannelMask);
    const XpmTable* SelectXpmTable(DWORD* pnLineLength, ZorRc* pRc) const;
    // The idle channels for a line mode, also while the framer is being set up for it.
    ZorRc WriteIdleChannelsFor(LONG nLiMode);
    ZorRc WriteCmdrAtRaisedLevel(BYTE nCommand);

    // --- Interrupt service ----------------------------------------------------------------
    // GIS, then the ISR pairs that it announces.
    void ReadInterruptStatus();
    // With the automatic reset on: false, after the self-reset or the disable, when IPC or GIS
    // show a chip that lost its configuration.
    bool CheckInterruptConfiguration();
    void ActOnLostConfiguration(LONG nCause);
    void ServeIsr0(BYTE nIsr0);
    void ServeIsr1(BYTE nIsr1);
    // True when the alarm states for the board changed.
    bool ServeIsr2(BYTE nIsr2);
    void ServeIsr3(BYTE nIsr3);
    void ServeIsr4(BYTE nIsr4);
    void ServeOneSecond();
    void ServeErroredSecond();
    // The counters latched for the last second (FMR1 bit 2): stored and posted; true when any.
    bool ReportLatchedCounters();
    // The slips counted since the last second, posted unless the signal is lost; true when any.
    bool ReportSlips();
    // The once-a-second step: layer 1, loss of signal, the alarm states and the automatic
    // forced resynchronisation, from one read of FRS0. True when the alarm states changed.
    bool FollowLineState();
    bool FollowAlarm(DWORD* pbState, bool bNow);
    bool IsMultiframeFollowed() const;
    void ForceResyncAutomatically(BYTE nFrs0);
    // The status for the board when it changed in this service.
    void ReportStatus(bool bChanged);
    void PostFramerEvent(LONG nEventCode, LONG nParameter);
    // A hosted logical device of the slot, null when there is none.
    VdLogicalDevice* HostedDevice(VdFalcLogicalSlot eSlot) const;
    void PostOnHostedDevice(VdFalcLogicalSlot eSlot, LONG nEventCode, LONG nParameter);

    // --- Signalling-bit access ----------------------------------------------------------------
    // An interrupt mask changed on the chip and in the masks that the next enable restores.
    void ChangeImr(DWORD nImr, BYTE nBits, bool bUnmask);
    void ChangeAbcdMasks(bool bUnmask);
    void ChangeRobBitMasks(bool bUnmask);
    void ChangeDlMasks(bool bUnmask);
    // After a line-mode set-up loaded its masks: the kinds of that mode that are on get their
    // masks and signalling bit again, those of the other mode are switched off.
    void ReapplySignallingAccess(LONG nLiMode);
    bool IsClearChannel(DWORD nChannel) const;
    int32_t T1FrameFormat() const { return m_t1Config.eFrameFormat; }
    // XDL1-XDL3 / RDL1-RDL3 that the T1 frame format carries: F12 one, ESF two, F72 three, F4 none.
    static DWORD DlRegisterCount(int32_t eFrameFormat);
    // The E1 ABCD registers (XS2-XS16 / RS2-RS16) and the four masks.
    static void AbcdMasksToBytes(const DWORD* pMasks, BYTE* pBytes);
    static void AbcdBytesToMasks(const BYTE* pBytes, DWORD* pMasks);
    ZorRc ReadAbcdMasks(DWORD* pMasks);
    // The handlers that the interrupt service runs.
    void ServeReceivedSpareBits();
    void ServeCasc();
    void ServeRsc();
    void ServeTr08();
    void WriteAbcdBits();
    void WriteDlBits();

    // --- Pipes and hosted devices -------------------------------------------------------------
    // The slot of a device's class, FA_SLOT_COUNT for none.
    static VdFalcLogicalSlot SlotOf(const VdDevice* pDevice);
    // The transmit time slots of the end's map marked in use or idle.
    ZorRc MarkPipeTimeslots(VdPipe* pPipe, DWORD nEnd, bool bInUse);
    ZorRc ConnectHdlcReceiver(VdPipe* pPipe, VdDevice* pDevice);
    ZorRc ConnectHdlcSender(VdDevice* pDevice, VdPipe* pPipe);
    ZorRc DisconnectHdlc(VdPipe* pPipe, VdDevice* pDevice, VdFalcLogicalSlot eSlot);

    // --- Requests -------------------------------------------------------------------------
    LONG AnswerConfigurationRead(OsaIrp* pIrp, bool bT1);
    ZorRc SetPulseMaskAttribute(DWORD nIndex, DWORD nValue);
    ZorRc GetPulseMaskAttribute(DWORD nIndex, DWORD* pnValue);

    DWORD m_bIntPinActiveLow;
    WORD m_nSystemTvalTx;
    WORD m_nSystemTvalRx;
    XpmTable m_aXpmE1[FA_MAX_XPM_VALUES];
    XpmTable m_aXpmE1Term75[FA_MAX_XPM_VALUES];
    XpmTable m_aXpmT1[FA_MAX_XPM_VALUES];
    BYTE m_abIrqStatus[1 + FA_IMR_REGISTERS]; // GIS, ISR0-ISR5
    BYTE m_abIdleMask[FA_ICB_REGISTERS];      // a set bit: the time slot sends the idle code
    LONG m_nTerminationMode;
    FalcAlarmStatus m_alarmStatus;
    FalcErrorCounters m_errorCounters;
    FalcErrorCounters m_zeroCounters;
    LONG m_nLiMode;
    DWORD m_bE1ConfigStored;
    DWORD m_bT1ConfigStored;
    DWORD m_bE1Active;
    DWORD m_bT1Active;
    DWORD m_l1Status;
    DWORD m_bLosState;
    LONG m_nClockMode;
    DWORD m_bDlBitAccess;
    DWORD m_bSaBitAccess;
    DWORD m_bRobBitAccess;
    DWORD m_bAbcdBitAccess;
    DWORD m_bDlTxPending;
    DWORD m_bRobBitTxPending;
    DWORD m_bAbcdTxPending;
    DWORD m_bChannelizedAccess;
    DWORD m_bSaBitEvents;
    E1ConfigRecord m_e1Config;
    T1ConfigRecord m_t1Config;
    DWORD m_bOneSecondEvent;
    DWORD m_bAutomaticResetMode;
    DWORD m_nResetBudget;
    DWORD m_bAutomaticForceResync;
    DWORD m_nResyncBudget;
    DWORD m_nSlipsPositive;
    DWORD m_nSlipsNegative;
    VdFalcLogicalDeviceSlot m_aLogicalDevices[FA_SLOT_COUNT];
    BYTE m_nTr08aBits[FA_T1_CHANNELS];
    BYTE m_nTr08bBits[FA_T1_CHANNELS];
    BYTE m_abTr08State[FA_T1_CHANNELS];
    DWORD m_bTr08;
    BYTE m_abImrSaved[FA_IMR_REGISTERS];
    DWORD m_anRobBitTx[FA_SIGNALLING_PLANES];
    BYTE m_abAbcdTx[FA_E1_ABCD_REGISTERS];
    BYTE m_abChannelTx[FA_E1_CHANNELS + 1]; // by channel number, 1-30 (T1 1-24)
    DWORD m_anRobBitRx[FA_SIGNALLING_PLANES];
    DWORD m_anAbcdRx[FA_SIGNALLING_PLANES];
    BYTE m_abChannelRx[FA_E1_CHANNELS + 1];
    BYTE m_abSaRx[FA_SA_REGISTERS];
    DWORD m_nDlTxData;
    DWORD m_nSignallingIrqCount;
    BYTE m_nSystemClockRate;
    BYTE m_nSystemDataRate;
};
