// VdHwDevice: the base of every hardware device (boards, add-on modules, the chips they create,
// the CT buses). On top of the device base it adds the window addresses and the started state,
// the register-access operations (the boards implement them, chips forward or translate), the
// register bus through which a chip reaches its board, reset and interrupt control of a chip
// through that bus, up to 48 time-slot highways with their usable and in-use maps (allocated for
// the highways the device sets up), the pipe ends
// connected to the device, the hosting of logical devices and the two DSP clock values that
// boards set for their processors.
//
// Lock order: the pipe mutex is taken before the root device's mutex of the CT-bus table.
#pragma once

#include "Osa/OsaMutex.h"
#include "Sys/Core/VdDevice.h"
#include "Sys/Core/VdList.h"

class VdPipe;
class VdRegisterBus;

// One byte per time slot of a highway. In a pipe end's mask every bit is an 8 kbit/s
// sub-channel; in a device's maps a byte is VD_TIMESLOT_FREE or VD_TIMESLOT_TAKEN.
constexpr DWORD VD_HIGHWAY_TIMESLOTS = 512;
typedef BYTE VdTimeslotMaskT[VD_HIGHWAY_TIMESLOTS];

constexpr BYTE VD_TIMESLOT_FREE = 0x00;
constexpr BYTE VD_TIMESLOT_TAKEN = 0xFF; // also: the whole 64 kbit/s time slot in a pipe mask
constexpr LONG VD_MAX_HIGHWAYS = 48;
constexpr DWORD VD_BITMASK_TIMESLOTS = 32;    // time slots that a 32-bit highway mask describes
constexpr LONG VD_DEFAULT_HIGHWAY_SPEED = 32; // time slots per frame
constexpr LONG VD_KBPS_PER_SUBCHANNEL = 8;
constexpr LONG VD_KBPS_PER_TIMESLOT = 64;

// The two ends of a pipe: the device at the from end delivers the data, the one at the to end takes it.
constexpr DWORD VD_PIPE_END_FROM = 0;
constexpr DWORD VD_PIPE_END_TO = 1;
constexpr DWORD VD_PIPE_END_COUNT = 2;

// Hardware types: with the instance number the key of a board's reset and interrupt tables.
enum VdHwDeviceType : LONG
{
    VD_HW_TYPE_BASE = 0, // also the EEPROM
    VD_HW_TYPE_BOARD = 1,
    VD_HW_TYPE_ADDON_MODULE = 2,
    VD_HW_TYPE_FPGA = 5,
    VD_HW_TYPE_T8100 = 6,
    VD_HW_TYPE_DSP_C54X = 7,
    VD_HW_TYPE_AIC = 8,
    VD_HW_TYPE_FRAMER = 9,
    VD_HW_TYPE_ISDN = 10,
    VD_HW_TYPE_CODEC = 12,
    VD_HW_TYPE_ALIS = 14,
    VD_HW_TYPE_TBC = 16,
    VD_HW_TYPE_CT_BUS = 17,
    VD_HW_TYPE_DSP_C55X = 18,
};

// One pipe end connected to a device.
struct PipeConnection
{
    VdPipe* m_pPipe;
    DWORD m_nEnd;

    bool operator==(const PipeConnection& other) const
    {
        return m_pPipe == other.m_pPipe && m_nEnd == other.m_nEnd;
    }
};

class VdHwDevice : public VdDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdHwDevice();
    ~VdHwDevice() override;

    // --- Overrides of VdDevice -------------------------------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;
    ZorRc OnSyncEnable(DWORD nArgument) override;
    ZorRc OnSyncDisable(DWORD nArgument) override;

    // --- Appended operations, in slot order -------------------------------------------------
    /* 1 */ virtual ZorRc HwResetOn();
    /* 2 */ virtual ZorRc HwResetOff();
    /* 3 */ virtual ZorRc HwResetCycle(DWORD nMicroseconds);
    // The register operations of the base only report a misuse; boards implement them.
    /* 4 */ virtual ZorRc WriteReg32(DWORD nRegister, DWORD nValue);
    /* 5 */ virtual ZorRc ReadReg32(DWORD nRegister, DWORD* pnValue);
    /* 6 */ virtual ZorRc WriteReg16(DWORD nRegister, WORD nValue);
    /* 7 */ virtual ZorRc ReadReg16(DWORD nRegister, WORD* pnValue);
    /* 8 */ virtual ZorRc WriteReg8(DWORD nRegister, BYTE nValue);
    /* 9 */ virtual ZorRc ReadReg8(DWORD nRegister, BYTE* pnValue);
    /* 10 */ virtual ZorRc ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount);
    /* 11 */ virtual ZorRc ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue);
    /* 12 */ virtual ZorRc WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount);
    /* 13 */ virtual ZorRc WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue);
    /* 14 */ virtual void WriteBufToOneReg8(DWORD nRegister, const BYTE* pBuffer, DWORD nCount);
    /* 15 */ virtual void ReadBufFromOneReg8(DWORD nRegister, BYTE* pBuffer, DWORD nCount);
    /* 16 */ virtual ZorRc Read2Reg8(DWORD nRegister, DWORD nRegister2, BYTE* pnLow, BYTE* pnHigh);
    /* 17 */ virtual ZorRc ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask,
                                       DWORD cbMask);
    /* 18 */ virtual ZorRc DisconnectPipe(VdPipe* pPipe, DWORD nEnd);
    /* 19 */ virtual ZorRc EnablePipe(VdPipe* pPipe, DWORD nEnd);
    /* 20 */ virtual ZorRc DisablePipe(VdPipe* pPipe, DWORD nEnd);
    // On success *ppDevice is the new logical device, registered and initialised, not opened;
    // null on every failure.
    /* 21 */ virtual ZorRc CreateLogicalDevice(DWORD nArgument, LONG nDeviceType, VdDevice** ppDevice);
    // A hosted logical device closes or goes away: the host forgets it. Must be harmless when
    // called twice for the same device.
    /* 22 */ virtual void OnLogicalDeviceClosing(VdDevice* pLogicalDevice);
    /* 23 */ virtual ZorRc ConnectLogicalDevice(VdDevice* pDeviceA, DWORD nPortA, VdDevice* pDeviceB,
                                                DWORD nPortB);
    /* 24 */ virtual ZorRc DisconnectLogicalDevice(VdDevice* pDeviceA, DWORD nPortA, VdDevice* pDeviceB,
                                                   DWORD nPortB);
    // Appends the identity of the device's programmable logic to the text (cchText characters
    // with the NUL); the base has none and succeeds.
    /* 25 */ virtual ZorRc IdentifyProgrammableLogic(char* pszText, DWORD cchText);

    // --- Start ----------------------------------------------------------------------------
    // Stores both window addresses and runs Initialize (state stopped, then OnInit); a result
    // that is not a failure marks the device started.
    ZorRc StartUp(DWORD nStartAddr, DWORD nStartAddr2);
    bool IsStartedUp() const { return m_bStartedUp != 0; }
    DWORD GetStartAddr() const { return m_nStartAddr; }
    DWORD GetStartAddr2() const { return m_nStartAddr2; }

    // --- Board services -------------------------------------------------------------------
    // The bus of the board that carries this chip, handed over by whoever created the chip;
    // null for a board itself and for a device on no board. The chip reaches its registers and
    // its board's services through it alone.
    VdRegisterBus* GetRegisterBus() const { return m_pRegisterBus; }
    void SetRegisterBus(VdRegisterBus* pBus) { m_pRegisterBus = pBus; }
    // The bus's translation of a register offset with this device's register-map word; the
    // offset itself without a bus.
    DWORD MapRegisterOffset(DWORD nOffset);
    void SetRegisterMapMode(LONG nRegisterMap) { m_nRegisterMap = nRegisterMap; }
    LONG GetRegisterMapMode() const { return m_nRegisterMap; }
    // Waits for this chip's interrupt bit on its board.
    ZorRc WaitHwInterrupt(DWORD nTimeoutMs);

    // --- DSP clocks (set by boards and modules, read by their processors) --------------------
    DWORD GetDspClkInFrequency() const { return m_nDspClkIn; }
    DWORD GetDspMaxFrequency() const { return m_nDspClkMax; }
    void SetDspClocks(DWORD nClkInHz, DWORD nClkMaxHz)
    {
        m_nDspClkIn = nClkInHz;
        m_nDspClkMax = nClkMaxHz;
    }

    // --- Highways -------------------------------------------------------------------------
    // Highway i gets number pnHighways[i]; its time slot j (0-31) is usable when bit j of
    // pnMasks[i] is set; time slots 32-511 are not usable. The maps are allocated for the nCount
    // highways; without memory for them nothing changes.
    ZorRc SetupHighwaysFromBitMasks(LONG nCount, const LONG* pnHighways, const DWORD* pnMasks);
    ZorRc GetHighwayIndex(LONG nHighway, LONG* pnIndex) const;
    LONG GetHighwayCount() const { return m_nHighways; }
    // The number of the highway at an index, -1 for an index that has none.
    LONG GetHighwayNumber(LONG nIndex) const
    {
        return nIndex >= 0 && nIndex < m_nHighways ? m_anHighwayNumbers[nIndex] : -1;
    }
    // The maps of one highway index (null for an index not below VD_MAX_HIGHWAYS); an index
    // that is not set up has every time slot taken.
    const BYTE* GetAvailabilityMap(LONG nIndex) const;
    const BYTE* GetInUseMap(LONG nIndex) const;

    // --- Pipe connections -----------------------------------------------------------------
    // Records a pipe end on this device (the device must be open): 0 for a new end, 1 when the
    // end was recorded already; the end's time slots are marked in use for the to end.
    ZorRc RegisterPipeConnection(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask);
    // Forgets a pipe end, frees its time slots, disables the pipe and has it forget the end.
    ZorRc UnregisterPipeConnection(VdPipe* pPipe, DWORD nEnd);
    DWORD GetPipeConnectionCount();
    bool HasPipeConnection(VdPipe* pPipe, DWORD nEnd);

    // --- Time-slot arithmetic -------------------------------------------------------------
    static ZorRc ValidatePipeMask(LONG nCapacity, const BYTE* pMask, DWORD cbMask);
    // The first window of nCapacity / 8 bits that has no common bit with the map.
    static ZorRc FindFreeTimeslotMask(LONG nCapacity, const BYTE* pMap, BYTE* pMask, DWORD cbMask);
    static ZorRc TestTimeslotMaskConflict(const BYTE* pMap, const BYTE* pMask, DWORD cbMask);
    static void ClearTimeslotMask(BYTE* pMap, const BYTE* pMask, DWORD cbMask);
    static void SetTimeslotMask(BYTE* pMap, const BYTE* pMask, DWORD cbMask);

    // 32 characters of '0' and '1' to four bytes, most significant first, and a NUL (pOut holds 5).
    static ZorRc BitStringToBytes(const char* pszBits, BYTE* pOut);

protected:
    // Waits n microseconds in the way the execution level allows.
    static void WaitMicroseconds(DWORD nMicroseconds);

private:
    ZorRc ReportRegisterMisuse(const char* pszOperation) const;
    // The two maps of a highway index below the highway count.
    BYTE* AvailableMap(LONG nIndex) const { return m_pTimeslotMaps + (2 * nIndex) * VD_HIGHWAY_TIMESLOTS; }
    BYTE* InUseMap(LONG nIndex) const { return m_pTimeslotMaps + (2 * nIndex + 1) * VD_HIGHWAY_TIMESLOTS; }

    DWORD m_nStartAddr;
    DWORD m_nStartAddr2;
    LONG m_nRegisterMap;
    VdRegisterBus* m_pRegisterBus;
    DWORD m_bStartedUp;
    DWORD m_nDspClkIn;
    DWORD m_nDspClkMax;
    LONG m_nHighways;
    LONG m_anHighwayNumbers[VD_MAX_HIGHWAYS];
    // Per highway set up, its availability map (VD_TIMESLOT_FREE where usable on this device),
    // then its in-use map (VD_TIMESLOT_TAKEN where a to end holds it or unusable); null while
    // no highway is set up.
    BYTE* m_pTimeslotMaps;
    LONG m_anHighwaySpeeds[VD_MAX_HIGHWAYS];
    VdList<PipeConnection> m_lstPipeConnections;
    OsaMutex m_pipeMutex; // guards the connections and the maps
};
