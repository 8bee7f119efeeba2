// VdAmbT8100: the device of a T8100 time-slot switch on a board. The chip switches 64 kbit/s time
// slots between sixteen local streams (highways 0-15) and the 32 streams of an H-bus (highways
// 16-47). It is reached through four byte ports on the board: master control, the low and high
// byte of an internal register address, and the data of that register. The class starts the chip,
// programs its clocks, serves its clock and system errors as events, answers the H-bus rates as
// attributes, takes pipe ends of one time slot, sends constant bytes on local outputs, and makes
// and breaks connections: local to local straight in the connection memory, any connection with
// an H-bus end as a source and a sink entry of one connection tag in the chip's three CAMs, which
// the class mirrors in shadow tables.
//
// Locks, in order: the driver-wide mutex (held for every internal-register access, its two
// address writes and its data access as one unit, and for every CAM command, so that the
// interrupt service's accesses never fall between them), then the connection mutex (held for a
// whole connection or disconnection).
#pragma once

#include "Osa/OsaMutex.h"
#include "Sys/Core/VdHwDevice.h"

constexpr DWORD VD_AMB_MAX_LOCAL_STREAM_GROUPS = 3;
constexpr DWORD VD_AMB_MAX_HBUS_STREAM_GROUPS = 8;
// Rate codes of a stream group: no time slots, 2048, 4096 and 8192 kbit/s.
constexpr DWORD VD_AMB_RATE_NONE = 0;
constexpr DWORD VD_AMB_RATE_2M = 1;
constexpr DWORD VD_AMB_HS_8M = 3;
constexpr DWORD VD_AMB_LBS_SG_8M = 3;
// Ports of the chip.
constexpr DWORD VD_AMB_MCR_REG = 0;
constexpr DWORD VD_AMB_ADDR_LOW_REG = 1;
constexpr DWORD VD_AMB_ADDR_HIGH_REG = 2;
constexpr DWORD VD_AMB_DATA_REG = 3;
constexpr DWORD VD_AMB_PORT_COUNT = 4;
// Internal registers read by the interrupt service (low address bytes; the high byte is 0).
constexpr BYTE VD_AMB_CLKERR1 = 0x28;
constexpr BYTE VD_AMB_SYSERR = 0x2A;
// CAM read commands (addresses below 256).
constexpr BYTE VD_AMB_CAM_RDCE = 0xEC;
constexpr BYTE VD_AMB_CAM_RDCO = 0xED;
constexpr BYTE VD_AMB_CAM_RDCL = 0xEF;
constexpr DWORD VD_AMB_CAM_ENTRIES = 512;
constexpr LONG VD_AMB_LOCAL_HIGHWAYS = 16;
constexpr LONG VD_AMB_HIGHWAYS = 48;
constexpr DWORD VD_AMB_MAX_TIMESLOT = 127;
// The attributes of the H-bus stream groups A-H.
constexpr DWORD VD_AMB_ATTR_HBUS_RATE_A = 8;
constexpr DWORD VD_AMB_ATTR_HBUS_RATE_H = 15;
// The debug dump's commands (the low 16 bits of its argument).
constexpr LONG VD_AMB_DUMP_CONNECTION_MEMORY = 0;
constexpr LONG VD_AMB_DUMP_CAMS = 1;
constexpr LONG VD_AMB_DUMP_CLEAR_CAM_O = 2;
constexpr LONG VD_AMB_DUMP_FIND_ENTRY = 3;
constexpr LONG VD_AMB_DUMP_BUS_STRESS = 4;

// One entry of a CAM's mirror: valid bit + time slot, sink flag + stream, connection tag.
struct CamShadowEntry
{
    BYTE m_nTs;
    BYTE m_nCtrlStream;
    WORD m_nTag;
};

struct CamShadowTable
{
    CamShadowEntry m_aEntries[VD_AMB_CAM_ENTRIES];
};
static_assert(sizeof(CamShadowTable) == 2048, "512 entries of 4 bytes");

class VdAmbT8100 : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdAmbT8100();
    ~VdAmbT8100() override;

    // --- Overrides ------------------------------------------------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc SwReset() override;
    ZorRc DbgDump(LONG nCmd) override;
    ZorRc OnServeIrqs() override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;
    ZorRc OnSyncEnable(DWORD nArgument) override;
    ZorRc OnSyncDisable(DWORD nArgument) override;
    ZorRc OnInit() override;
    // The register requests reach the four ports by number.
    ZorRc WriteReg8(DWORD nRegister, BYTE nValue) override;
    ZorRc ReadReg8(DWORD nRegister, BYTE* pnValue) override;
    ZorRc ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask) override;
    ZorRc DisconnectPipe(VdPipe* pPipe, DWORD nEnd) override;

    // --- Appended operations, in slot order -------------------------------------------------------
    /* 1 */ virtual void SetLocalStreamGroupRate(DWORD nId, DWORD nRate);
    /* 2 */ virtual void SetHbusStreamGroupRate(DWORD nId, DWORD nRate);

    // --- Registers ------------------------------------------------------------------------------
    ZorRc AmbWriteReg8(DWORD nPort, BYTE nValue);
    // 0 for a port of 4 or more.
    BYTE AmbReadReg8(DWORD nPort);
    ZorRc WriteAmbReg(BYTE nHigh, BYTE nLow, BYTE nValue);
    ZorRc ReadAmbReg(BYTE nHigh, BYTE nLow, BYTE* pnValue);

    // --- Clocks and constant bytes --------------------------------------------------------------
    ZorRc SetClocks(DWORD nMode, DWORD nSource, DWORD nOption);
    ZorRc SetConstByte(DWORD nHighway, DWORD nTimeslot, BYTE nValue);

    // --- Connections ------------------------------------------------------------------------------
    ZorRc XConnect(DWORD nHwIn, DWORD nChIn, DWORD nHwOut, DWORD nChOut);
    ZorRc BreakXConnect(DWORD nHwIn, DWORD nChIn, DWORD nHwOut, DWORD nChOut);
    // Every local output sends 0xFF.
    void ClearLocalConnections();
    // Entry nIndex of the mirror that the read command names (zeros for an index of 512 or more
    // and for another command).
    void ReadCam(BYTE nCmd, DWORD nIndex, BYTE* pnTs, BYTE* pnCtrlStream, WORD* pnTag) const;
    DWORD GetCamSize() const { return m_nCamSize; }
    bool IsTagInUse(DWORD nTag) const { return nTag < VD_AMB_CAM_ENTRIES && m_anTags[nTag] != 0; }
    DWORD GetHbusStreamGroupRate(DWORD nId) const
    {
        return m_aeHbusRate[nId % VD_AMB_MAX_HBUS_STREAM_GROUPS];
    }

    // The device of the board on which the bus stress test writes its markers (register 0x28,
    // 32 bits); the board that carries the switch hands it over, null when it has none.
    void SetCompanionDevice(VdHwDevice* pDevice) { m_pCompanion = pDevice; }

private:
    enum EndKind
    {
        END_SOURCE = 0,
        END_SINK = 1,
    };
    struct Address
    {
        DWORD m_nHighway;
        DWORD m_nTimeslot;
    };
    // A walk over the mirrored entries of one tag: CAM-L, CAM-O, then CAM-E.
    struct TagEntryCursor
    {
        DWORD m_nCam = 0;
        DWORD m_nIndex = 0; // the entry after the one found
        const CamShadowEntry* m_pEntry = nullptr;
    };
    struct ConnectionPlan
    {
        DWORD m_nTag;
        bool m_bSource; // add or remove the source entry
        bool m_bSink;   // add or remove the sink entry
        bool m_bTagClaimed;
    };

    // Image of master control with the bit set is written, then the bit is cleared in the image.
    void PulseMasterControl(BYTE nBit);
    void WriteMasterControl();
    void ClearReg18Bits(BYTE nBits);
    void WriteHbusRates();
    BYTE LocalRates() const;
    void ClearConnectionTables();
    ZorRc ServeClockErrors();
    void ServeSystemErrors();
    LONG AnswerConstByte(OsaIrp* pIrp);
    // The mirror of a CAM by its read command; null for another command.
    const CamShadowTable* ShadowOf(BYTE nCmd) const;
    // The CAM of a highway: its write command (delete is write + 4, search write + 0x10).
    static BYTE CamWriteCommand(DWORD nHighway);
    CamShadowTable* ShadowOfHighway(DWORD nHighway);
    static BYTE StreamByte(EndKind eKind, DWORD nHighway);

    // --- Shadow tables ----------------------------------------------------------------------------
    bool ShadowAdd(CamShadowTable* pTable, BYTE nTs, BYTE nCtrlStream, WORD nTag);
    void ShadowRemove(CamShadowTable* pTable, BYTE nTs, BYTE nCtrlStream);
    DWORD ShadowFreeEntries(const CamShadowTable& table) const;

    // --- Connection layer -------------------------------------------------------------------------
    bool ClaimNextFreeTag(DWORD* pnTag);
    void FreeTag(DWORD nTag);
    bool FindTag(EndKind eKind, const Address& address, DWORD* pnTag) const;
    // The next valid entry of the end kind with the tag; false after the last.
    bool NextTagEntry(DWORD nTag, EndKind eKind, TagEntryCursor* pCursor) const;
    // The source entry of a tag, as the address of that source.
    bool FindSourceForTag(DWORD nTag, Address* pSource) const;
    void CountSinksConnectionsForTag(DWORD nTag, DWORD* pnCount) const;
    ZorRc ValidateConnection(const Address& source, const Address& sink, ConnectionPlan* pPlan);
    ZorRc ValidateDisconnection(const Address& source, const Address& sink, ConnectionPlan* pPlan);
    // Every CAM that the plan adds to has room for its new entries.
    bool HasRoomFor(const Address& source, const Address& sink, const ConnectionPlan& plan);
    void WriteCam(BYTE nCmd, BYTE nTs, BYTE nCtrlStream, WORD nTag);
    // The CAM commands of a plan: bDelete chooses the delete commands.
    void ApplyPlan(const Address& source, const Address& sink, const ConnectionPlan& plan, bool bDelete);

    // --- Debug dump -------------------------------------------------------------------------------
    ZorRc DumpConnectionMemory();
    // Reads port 3 after the address was written and polls until the chip is no longer busy.
    ZorRc DumpReadPolled(BYTE nHigh, BYTE nLow, ZorRc rcTimeout, const char* pszBusyTrace, BYTE* pnValue);
    void DumpCams();
    void DumpReadEntry(BYTE nReadCmd, DWORD nAddress, BYTE* pnTs, BYTE* pnCtrlStream, WORD* pnTag);
    void DumpClearCamO();
    void DumpFindEntry(DWORD nCmd);
    void DumpBusStress();

    LONG BoardInstance() const;

    DWORD m_aeHbusRate[VD_AMB_MAX_HBUS_STREAM_GROUPS];
    DWORD m_aeLocalRate[VD_AMB_MAX_LOCAL_STREAM_GROUPS];
    OsaMutex m_connectionMutex;
    DWORD m_nCamSize;
    BYTE m_nReg18Image;
    BYTE m_nMcrImage;
    BYTE m_nClockErrors;
    BYTE m_nSystemErrors;
    DWORD m_sqRegAddr[VD_AMB_PORT_COUNT];
    CamShadowTable m_camL;
    CamShadowTable m_camO;
    CamShadowTable m_camE;
    DWORD m_anTags[VD_AMB_CAM_ENTRIES];
    VdHwDevice* m_pCompanion;
};
