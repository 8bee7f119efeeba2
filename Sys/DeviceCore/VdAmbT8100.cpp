/*
 * Drives a time-slot switch whose internal registers are reached through a few 8-bit ports:
 * address low, address high, data and master control. Connections between two local streams go
 * straight into connection memory, while those with an H-bus end become CAM entries joined by a
 * common tag. Shadow tables in memory mirror the CAM entries, and XConnect and BreakXConnect plan
 * against them before writing the chip. OnInit must run first, as it sets the port addresses and
 * the CAM size. Master control and register 0x18 are written from images kept in the object, so
 * changes go through those images.
 */
#include "Sys/DeviceCore/VdAmbT8100.h"

#include <stddef.h>
#include <string.h>

#include <ZorAttributes.h>
#include <ZorBoardIoctl.h>
#include <ZorDeviceTypes.h>
#include "Osa/OsaIrp.h"
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdAmbT8100Rc.h"
#include "Sys/DeviceCore/VdDspRequest.h"

namespace
{
// --- Internal registers (low address byte; the high byte is 0) ---------------------------------------
constexpr BYTE REG_PAGE_CONTROL = 0x00;
constexpr BYTE REG_CLOCK_MODE = 0x00; // AMB_CKM
constexpr BYTE REG_CLOCK_1 = 0x01;
constexpr BYTE REG_CLOCK_2 = 0x02;
constexpr BYTE REG_CLOCK_3 = 0x03;
constexpr BYTE REG_START_4 = 0x04;
constexpr BYTE REG_START_5 = 0x05;
constexpr BYTE REG_START_6 = 0x06;
constexpr BYTE REG_CLOCK_9 = 0x09;
constexpr BYTE REG_LOCAL_RATES = 0x0C;
constexpr BYTE REG_HBUS_RATES_AD = 0x10;
constexpr BYTE REG_HBUS_RATES_EH = 0x11;
constexpr BYTE REG_18 = 0x18;
constexpr BYTE REG_START_20 = 0x20;
constexpr BYTE REG_START_21 = 0x21;
constexpr BYTE REG_CLOCK_ERROR_MASK = 0x2B;
constexpr BYTE REG_DEV_ID = 0xFE;

constexpr BYTE START_4_VALUE = 0xC0;
constexpr BYTE START_5_VALUE = 0x65;
constexpr BYTE START_6_VALUE = 0x41;
constexpr BYTE START_20_VALUE = 0x37;
constexpr BYTE START_21_VALUE = 0x40;
// Every clock error is reported.
constexpr BYTE CLOCK_ERRORS_ALL = 0xFF;

// --- Master control image bits -----------------------------------------------------------------------
constexpr BYTE MCR_RESET_BITS = 0xE0;
// Sent once through PulseMasterControl to clear the latched clock errors.
constexpr BYTE MCR_CER = 0x40;
constexpr BYTE MCR_CLEAR_SYSERR = 0x20;
constexpr BYTE MCR_SPLIT = 0x08;
constexpr BYTE MCR_INTERRUPT_ENABLE = 0x04;
constexpr BYTE MCR_RUN = 0x02;
// Polled by the connection memory dump; the normal register and CAM writes do not wait for it.
constexpr BYTE MCR_BUSY = 0x01;

// --- Revisions --------------------------------------------------------------------------------------
constexpr BYTE REVISION_FAMILY_MASK = 0xF0;
constexpr BYTE REVISION_LARGE_CAM_A = 0x20;
constexpr BYTE REVISION_LARGE_CAM_B = 0x50;
constexpr DWORD CAM_SIZE_SMALL = 256;
constexpr DWORD CAM_SIZE_LARGE = 512;

// --- Port layout: board offsets of ports 0-3 ----------------------------------------------------------
constexpr DWORD PORT_OFFSETS[VD_AMB_PORT_COUNT] = {0, 2, 4, 6};
// Ports 1 and 2 change places on this board: port 1 lies at offset 4 and port 2 at offset 2.
constexpr DWORD PORT_OFFSETS_ZELTO[VD_AMB_PORT_COUNT] = {0, 4, 2, 6};

// --- Clocks -------------------------------------------------------------------------------------------
constexpr DWORD CLOCK_SOURCE_LAST = 17;
constexpr DWORD CLOCK_SOURCE_FIRST_LINE = 10; // sources 10-17
constexpr DWORD CLOCK_SOURCE_TABLE = 10;      // sources 0-9 by table
constexpr DWORD CLOCK_MODE_SPLIT = 2;
constexpr DWORD CLOCK_MODE_SPLIT_3 = 3;
constexpr DWORD CLOCK_OPTION_1_REG9 = 2; // option 2 gives 1 in register 9 (option 1, like any other, 0)
constexpr BYTE CKM_BASE = 0xC0;
constexpr BYTE CKM_LINE_OPTION_0 = 0x10;
constexpr BYTE CKM_MASTER_SPLIT = 0x20;
constexpr BYTE CLOCK_1_MASTER_SPLIT = 0x80;
constexpr BYTE CLOCK_2_BASE = 0xE0;
constexpr BYTE CLOCK_2_MODE_3 = 0x02;
constexpr BYTE CLOCK_2_SOURCE_3_5 = 0x10;
constexpr BYTE CLOCK_2_MASTER_SPLIT = 0x0C;
constexpr BYTE CLOCK_3_SELECTED = 0xC0;
constexpr BYTE CLOCK_3_OTHER = 0x40;
constexpr DWORD CLOCK_SOURCE_3 = 3;
constexpr DWORD CLOCK_SOURCE_5 = 5;
constexpr DWORD CLOCK_SOURCE_8 = 8;
// Indexed by clock source 0-9. Sources from 10 on must not reach this table; SetClocks derives
// their value from the option.
constexpr BYTE CLOCK_REG9[CLOCK_SOURCE_TABLE] = {3, 0, 0, 1, 0, 1, 0, 3, 0, 0};
// Sources 2 and 3 share code 2, and sources 4 and 5 share code 3. Register 0x09 and bit 0x10 of
// register 0x02 tell the members of a pair apart.
constexpr BYTE CLOCK_CKM_LOW[CLOCK_SOURCE_TABLE] = {0, 1, 2, 2, 3, 3, 4, 5, 6, 7};
// Continues the codes where the table ends: source 9 has 7, source 10 gets 8 and source 17 gets
// 15.
constexpr DWORD CLOCK_LINE_CKM_OFFSET = 2; // low code of sources 10-17: source - 2

// --- Rates --------------------------------------------------------------------------------------------
constexpr DWORD RATE_KBPS[VD_AMB_HS_8M + 1] = {0, 2048, 4096, 8192};
// Indexed by the same rate code as RATE_KBPS and equal to its value divided by 64: 4096 kbit/s
// gives 64 time slots. The two tables have to change together.
constexpr DWORD RATE_TIMESLOTS[VD_AMB_HS_8M + 1] = {0, 32, 64, 128};
constexpr DWORD HBUS_STREAMS_PER_GROUP = 4;
constexpr DWORD RATE_BITS = 2;
constexpr DWORD LOCAL_STREAM_TIMESLOTS = 32;

// --- Connection memory and CAMs -------------------------------------------------------------------------
constexpr BYTE PAGE_CONNECTION_DATA = 0x40;
constexpr BYTE PAGE_CONNECTION_CONTROL = 0x50;
constexpr BYTE CONTROL_SWITCHED = 0x10; // + source stream
constexpr BYTE CONTROL_CONSTANT = 0x50;
constexpr BYTE CONSTANT_IDLE = 0xFF;
constexpr BYTE PAGE_CAM_TIMESLOT = 0xB0;
constexpr BYTE PAGE_CAM_STREAM = 0xB1;
constexpr BYTE PAGE_CAM_TAG = 0xB2;
constexpr BYTE CAM_WRITE_EVEN = 0xE0;
constexpr BYTE CAM_WRITE_ODD = 0xE1;
constexpr BYTE CAM_WRITE_LOCAL = 0xE3;
constexpr BYTE CAM_DELETE_EVEN = 0xE4;
constexpr BYTE CAM_DELETE_ODD = 0xE5;
constexpr BYTE CAM_DELETE_LOCAL = 0xE7;
// Works for all three CAMs: 0xE0, 0xE1 and 0xE3 become 0xE4, 0xE5 and 0xE7. WriteCam relies on
// these sums matching its case labels.
constexpr BYTE CAM_DELETE_OFFSET = 0x04;    // write command + 4
constexpr BYTE CAM_SEARCH_OFFSET = 0x10;    // write command + 0x10
constexpr BYTE CAM_READ_HIGH_OFFSET = 0x20; // read command - 0x20 for addresses of 256 or more
constexpr BYTE CAM_CLEAR_ODD = 0xE9;
constexpr BYTE CAM_CLEAR_ODD_HIGH = 0xC9;
// The first byte of an entry holds this flag above a 7-bit time slot, so slot 5 in use reads 0x85
// and a zeroed entry is free.
constexpr BYTE ENTRY_VALID = 0x80;
constexpr BYTE ENTRY_TIMESLOT = 0x7F;
constexpr BYTE STREAM_SINK = 0x80;
constexpr DWORD CAM_LOW_ADDRESSES = 256;

// --- Debug dump ---------------------------------------------------------------------------------------
constexpr DWORD DUMP_COMMAND_MASK = 0xFFFF;
constexpr DWORD DUMP_LOCAL_TIMESLOTS = 32;
constexpr DWORD DUMP_STEP_US = 10000;
constexpr DWORD DUMP_POLL_READS = 50001; // reads examined before the time-out
constexpr DWORD DUMP_FIND_SINK = 0x80000000u;
constexpr DWORD DUMP_FIND_HIGHWAY_SHIFT = 24;
constexpr DWORD DUMP_FIND_HIGHWAY_MASK = 0x7F;
constexpr DWORD DUMP_FIND_TIMESLOT_SHIFT = 16;
constexpr DWORD DUMP_FIND_TIMESLOT_MASK = 0xFF;
constexpr DWORD STRESS_ROUNDS = 50;
constexpr DWORD STRESS_READS = 500;
constexpr BYTE STRESS_HIGH = 0x90;
constexpr BYTE STRESS_LOW = 0xAB;
constexpr DWORD STRESS_MARKER_REGISTER = 0x28;
constexpr DWORD STRESS_MARKER_START = 0x806F3780u;
constexpr DWORD STRESS_MARKER_END = 0x8062B142u;

// --- Requests ---------------------------------------------------------------------------------------
constexpr DWORD CONST_BYTE_REQUEST_CB = sizeof(ZorBrdTssConstByteRequest);
constexpr DWORD CONST_BYTE_REPLY_CB = sizeof(ZorBrdSetClocksReply);

constexpr LONG EVENT_CLOCK_FIRST = 0;   // clock-error bit 7 .. bit 0: events 0-7
constexpr LONG EVENT_SYSTEM_FIRST = 11; // system-error bit 4 .. bit 0: events 11-15
constexpr DWORD SYSTEM_EVENT_BITS = 5;  // bits 4-0 post events
constexpr DWORD BITS_PER_BYTE = 8;

// The index is the event code, so the order is fixed: 0-7 are clock errors, 8-10 the no-match
// errors and 11-15 the posted system errors.
const char* const EVENT_TEXTS[] = {
    "C8A or Frame A Clock failed",
    "C8B or Frame B Clock failed",
    "FR_COMPn Clock failed",
    "C16+ C16- Clock failed",
    "C4 or C2 Clock failed",
    "SCLKX2 Clock failed",
    "SCLK Clock failed",
    "NETREF Clock failed",
    "Even CAM Overflow Error (No Match)",
    "Odd CAM Overflow Error (No Match)",
    "Local CAM Overflow Error (No Match)",
    "Even CAM Overflow Error",
    "Odd CAM Overflow Error",
    "Local CAM Overflow Error",
    "H-BUS Data Memory Access Error",
    "Fallback Enable Indicator",
};
constexpr LONG EVENT_COUNT = sizeof(EVENT_TEXTS) / sizeof(EVENT_TEXTS[0]);

// The order in which a tag's entries are searched.
constexpr DWORD TAG_CAMS = 3;
// Has to keep the order of the tables in NextTagEntry, because the cursor's CAM number indexes
// both.
const char* const TAG_CAM_NAMES[TAG_CAMS] = {"CAM-L", "CAM-O", "CAM-E"};

bool IsLocal(DWORD nHighway)
{
    return nHighway < static_cast<DWORD>(VD_AMB_LOCAL_HIGHWAYS);
}

// Numbers the H-bus streams from 0 again, as the chip counts them apart from the local ones: the
// first highway after the local range is H-bus stream 0.
BYTE StreamOf(DWORD nHighway)
{
    return static_cast<BYTE>(IsLocal(nHighway) ? nHighway : nHighway - VD_AMB_LOCAL_HIGHWAYS);
}
} // namespace

const VdClassInfo VdAmbT8100::s_ClassInfo = {"VdAmbT8100", &VdAmbT8100::Create, &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdAmbT8100::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdAmbT8100>(pParent);
}

VdAmbT8100::VdAmbT8100()
    : m_nCamSize(CAM_SIZE_SMALL), m_nReg18Image(0), m_nMcrImage(0), m_nClockErrors(0), m_nSystemErrors(0),
      m_pCompanion(nullptr)
{
    ClearConnectionTables();
    // The port addresses remain 0 until OnInit has mapped them, so registers must not be accessed
    // before that.
    for (DWORD& nAddress : m_sqRegAddr)
    {
        nAddress = 0;
    }
    for (DWORD& eRate : m_aeLocalRate)
    {
        eRate = VD_AMB_RATE_2M;
    }
    for (DWORD g = 0; g < VD_AMB_MAX_HBUS_STREAM_GROUPS; ++g)
    {
        m_aeHbusRate[g] = VD_AMB_RATE_2M;
    }
    for (DWORD g = 0; g < VD_AMB_MAX_HBUS_STREAM_GROUPS; ++g)
    {
        SetHbusStreamGroupRate(g, VD_AMB_RATE_2M);
    }
}

VdAmbT8100::~VdAmbT8100() = default;

const VdClassInfo* VdAmbT8100::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdAmbT8100::GetApiDeviceType() const
{
    return ZOR_DEVICE_TSS;
}

LONG VdAmbT8100::GetHwDeviceType() const
{
    return VD_HW_TYPE_T8100;
}

// Gives -1 when there is no board, which lets trace lines be written in any state of the device.
LONG VdAmbT8100::BoardInstance() const
{
    const VdDevice* pBoard = GetBoard();
    return pBoard != nullptr ? pBoard->GetInstance() : -1;
}

ZorRc VdAmbT8100::EventCode2String(LONG nEventCode, const char** ppszText)
{
    // A code outside the table leaves the caller's pointer untouched. On success it points at
    // constant text that must not be freed.
    if (nEventCode < 0 || nEventCode >= EVENT_COUNT)
    {
        return VD_RC_T8100_EVENT_CODE_INVALID;
    }
    *ppszText = EVENT_TEXTS[nEventCode];
    return ZOR_S_OK;
}

// --- Stream-group rates ----------------------------------------------------------------------------------

void VdAmbT8100::SetLocalStreamGroupRate(DWORD nId, DWORD nRate)
{
    OSA_ASSERT_TEXT(nId < VD_AMB_MAX_LOCAL_STREAM_GROUPS, "id < VD_AMB_MAX_LOCAL_STREAM_GROUPS");
    OSA_ASSERT_TEXT(nRate <= VD_AMB_LBS_SG_8M, "uiVal <= VD_AMB_LBS_SG_8M");
    // A wrong group number is dropped here even where the assertion lets execution go on, which
    // protects the array. This changes memory alone; OnInit writes the register.
    if (nId < VD_AMB_MAX_LOCAL_STREAM_GROUPS)
    {
        m_aeLocalRate[nId] = nRate;
    }
}

// Stores the code without touching the chip, so a change takes effect with the next
// WriteHbusRates.
void VdAmbT8100::SetHbusStreamGroupRate(DWORD nId, DWORD nRate)
{
    OSA_ASSERT_TEXT(nId < VD_AMB_MAX_HBUS_STREAM_GROUPS, "id < VD_AMB_MAX_HBUS_STREAM_GROUPS");
    OSA_ASSERT_TEXT(nRate <= VD_AMB_HS_8M, "uiVal <= VD_AMB_HS_8M");
    if (nId < VD_AMB_MAX_HBUS_STREAM_GROUPS)
    {
        m_aeHbusRate[nId] = nRate;
    }
}

BYTE VdAmbT8100::LocalRates() const
{
    // Group 0 in bits 5-4, group 1 in bits 3-2, group 2 in bits 1-0.
    DWORD nValue = 0;
    for (DWORD g = 0; g < VD_AMB_MAX_LOCAL_STREAM_GROUPS; ++g)
    {
        // Shifting first puts the earliest group highest: codes 1, 2 and 3 give 1, then 6, then
        // 0x1B. The mask keeps a stray code from spilling into a neighbour's two bits.
        nValue = (nValue << RATE_BITS) | (m_aeLocalRate[g] & VD_AMB_HS_8M);
    }
    return static_cast<BYTE>(nValue);
}

void VdAmbT8100::WriteHbusRates()
{
    // Four groups to a register, the first in bits 1-0.
    BYTE anValues[2] = {0, 0};
    for (DWORD g = 0; g < VD_AMB_MAX_HBUS_STREAM_GROUPS; ++g)
    {
        // The order is the reverse of that in LocalRates: codes 1, 2, 3 and 0 of the first four
        // groups give 0x39. Group 5 goes to the second value with shift 2.
        const DWORD nShift = (g % HBUS_STREAMS_PER_GROUP) * RATE_BITS;
        anValues[g / HBUS_STREAMS_PER_GROUP] |= static_cast<BYTE>((m_aeHbusRate[g] & VD_AMB_HS_8M) << nShift);
    }
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_HBUS_RATES_AD, anValues[0]);
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_HBUS_RATES_EH, anValues[1]);
}

// --- Register access -------------------------------------------------------------------------------------

ZorRc VdAmbT8100::AmbWriteReg8(DWORD nPort, BYTE nValue)
{
    // The port number indexes m_sqRegAddr, so it is checked before the bus is touched. The result
    // tells of this check alone.
    if (nPort >= VD_AMB_PORT_COUNT)
    {
        OSA_TRACE(
            "VdAmbT8100[Brd:%d]::AmbWriteReg8()   Error: Register (%X) is out of range for m_sqRegAddr\n",
            (int)BoardInstance(), (unsigned)nPort);
        return VD_RC_T8100_PORT_INVALID;
    }
    (void)GetRegisterBus()->WriteReg8(m_sqRegAddr[nPort], nValue);
    return ZOR_S_OK;
}

// A port number out of range yields 0, which the caller cannot tell from a register that holds 0.
BYTE VdAmbT8100::AmbReadReg8(DWORD nPort)
{
    if (nPort >= VD_AMB_PORT_COUNT)
    {
        OSA_TRACE(
            "VdAmbT8100[Brd:%d]::AmbReadReg8()   Error: Register (%X) is out of range for m_sqRegAddr\n",
            (int)BoardInstance(), (unsigned)nPort);
        return 0;
    }
    BYTE nValue = 0;
    (void)GetRegisterBus()->ReadReg8(m_sqRegAddr[nPort], &nValue);
    return nValue;
}

ZorRc VdAmbT8100::WriteAmbReg(BYTE nHigh, BYTE nLow, BYTE nValue)
{
    // Address and data are three separate port writes, and another thread between them would send
    // the data to a wrong register. WriteCam and XConnect already hold this lock when they get
    // here, so it has to be re-entrant for its owner.
    VdDriverLockGuard driverLock;
    (void)AmbWriteReg8(VD_AMB_ADDR_LOW_REG, nLow);
    (void)AmbWriteReg8(VD_AMB_ADDR_HIGH_REG, nHigh);
    (void)AmbWriteReg8(VD_AMB_DATA_REG, nValue);
    return ZOR_S_OK;
}

ZorRc VdAmbT8100::ReadAmbReg(BYTE nHigh, BYTE nLow, BYTE* pnValue)
{
    // The lock covers the address writes and the data read together, since the data port shows
    // whatever register was addressed last.
    VdDriverLockGuard driverLock;
    (void)AmbWriteReg8(VD_AMB_ADDR_LOW_REG, nLow);
    (void)AmbWriteReg8(VD_AMB_ADDR_HIGH_REG, nHigh);
    *pnValue = AmbReadReg8(VD_AMB_DATA_REG);
    return ZOR_S_OK;
}

// The number is a port, 0-3, and not an internal register; those need WriteAmbReg with its two
// address bytes.
ZorRc VdAmbT8100::WriteReg8(DWORD nRegister, BYTE nValue)
{
    return AmbWriteReg8(nRegister, nValue);
}

// Succeeds for a wrong port number too and then delivers 0.
ZorRc VdAmbT8100::ReadReg8(DWORD nRegister, BYTE* pnValue)
{
    *pnValue = AmbReadReg8(nRegister);
    return ZOR_S_OK;
}

// Sends the whole image, so a bit must be changed in m_nMcrImage first; a bit written past the
// image would be lost at the next call.
void VdAmbT8100::WriteMasterControl()
{
    (void)AmbWriteReg8(VD_AMB_MCR_REG, m_nMcrImage);
}

// Writes the image with the bit added and then keeps the bit out of the image. Later writes of
// master control thus do not repeat the clearing action.
void VdAmbT8100::PulseMasterControl(BYTE nBit)
{
    (void)AmbWriteReg8(VD_AMB_MCR_REG, static_cast<BYTE>(m_nMcrImage | nBit));
    m_nMcrImage = static_cast<BYTE>(m_nMcrImage & ~nBit);
}

void VdAmbT8100::ClearReg18Bits(BYTE nBits)
{
    // Works from the image without reading the chip, so bits cleared earlier stay cleared.
    m_nReg18Image = static_cast<BYTE>(m_nReg18Image & ~nBits);
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_18, m_nReg18Image);
}

// --- Start, clocks, enable and disable ------------------------------------------------------------------

ZorRc VdAmbT8100::OnInit()
{
    ZorRc rc = VdHwDevice::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // H-bus rates return to 2048 kbit/s at each start, while the local rates keep what was set.
    for (DWORD g = 0; g < VD_AMB_MAX_HBUS_STREAM_GROUPS; ++g)
    {
        SetHbusStreamGroupRate(g, VD_AMB_RATE_2M);
    }
    const VdDevice* pBoard = GetBoard();
    const bool bZelto = pBoard != nullptr && pBoard->GetApiDeviceType() == ZOR_DEVICE_ZELTO_PCI;
    for (DWORD nPort = 0; nPort < VD_AMB_PORT_COUNT; ++nPort)
    {
        const DWORD nOffset = bZelto ? PORT_OFFSETS_ZELTO[nPort] : PORT_OFFSETS[nPort];
        // The board's mapping is applied to the port offset alone, and the start address is added
        // afterwards. From here on the ports can be used.
        m_sqRegAddr[nPort] = MapRegisterOffset(nOffset) + GetStartAddr();
    }
    m_nMcrImage |= MCR_RESET_BITS;
    WriteMasterControl();
    // The reset bits are written once and then dropped from the image. The next write of master
    // control, which SetClocks makes below, releases them.
    m_nMcrImage = 0;

    BYTE nRevision = 0;
    (void)ReadAmbReg(REG_PAGE_CONTROL, REG_DEV_ID, &nRevision);
    OSA_TRACE("VdAmbT8100[Brd:%d]::OnInit()  DEV_ID (Revision Status) = 0x%.2X\n", (int)BoardInstance(),
              (unsigned)nRevision);
    const BYTE nFamily = nRevision & REVISION_FAMILY_MASK;
    // The upper half of the revision decides: 0x53 gives family 0x50 and 512 entries, 0x31 gives
    // family 0x30 and 256. The size bounds tag search and shadow search and decides whether a tag
    // takes one byte or two, so it must be known before a connection is made.
    m_nCamSize =
        nFamily == REVISION_LARGE_CAM_A || nFamily == REVISION_LARGE_CAM_B ? CAM_SIZE_LARGE : CAM_SIZE_SMALL;

    // Clock mode 1 with source 0 is the state that OnSyncDisable returns to as well. A failure
    // ends the start before the run bit is set.
    rc = SetClocks(1, 0, 0);
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_START_6, START_6_VALUE);
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_START_5, START_5_VALUE);
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_LOCAL_RATES, LocalRates());
    WriteHbusRates();
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_START_20, START_20_VALUE);
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_START_21, START_21_VALUE);
    ClearReg18Bits(0xFF);
    ClearReg18Bits(0x01);
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_START_4, START_4_VALUE);
    // The run bit comes after the clocks, rates and start values have been written, so the switch
    // starts with its settings in place.
    m_nMcrImage |= MCR_RUN;
    WriteMasterControl();
    // Shadow entries and tags start empty; connections made before a repeated start are forgotten
    // here.
    ClearConnectionTables();
    return ZOR_S_OK;
}

ZorRc VdAmbT8100::SetClocks(DWORD nMode, DWORD nSource, DWORD nOption)
{
    // Checked before the first write, so a refused source leaves the clocks as they were. It also
    // keeps the table indexes below in range.
    if (nSource > CLOCK_SOURCE_LAST)
    {
        return VD_RC_T8100_CLOCK_SOURCE_INVALID;
    }
    const bool bLine = nSource >= CLOCK_SOURCE_FIRST_LINE;
    // Source 0 and the line sources 10-17 count as master. Only a master in split mode 2 or 3 gets
    // the additional split bits in registers 0x00, 0x01 and 0x02.
    const bool bMaster = nSource == 0 || bLine;
    const bool bSplit = nMode == CLOCK_MODE_SPLIT || nMode == CLOCK_MODE_SPLIT_3;
    const bool bMasterSplit = bMaster && bSplit;

    // Sources 10-17 with an option other than 1 or 2 leave register 0x0009 at 0.
    BYTE nReg9 = 0;
    if (!bLine)
    {
        nReg9 = CLOCK_REG9[nSource];
    }
    else if (nOption == CLOCK_OPTION_1_REG9)
    {
        nReg9 = 1;
    }
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_CLOCK_9, nReg9);

    const BYTE nLowCode = bLine ? static_cast<BYTE>(nSource - CLOCK_LINE_CKM_OFFSET) : CLOCK_CKM_LOW[nSource];
    // The terms occupy separate bits, so the sum cannot carry. Source 12 with option 0 in mode 2
    // gives 0xC0 + 0x10 + 0x0A + 0x20 = 0xFA; source 0 in mode 1 gives plain 0xC0.
    const BYTE nCkm = static_cast<BYTE>(CKM_BASE + (bLine && nOption == 0 ? CKM_LINE_OPTION_0 : 0) +
                                        nLowCode + (bMasterSplit ? CKM_MASTER_SPLIT : 0));
    OSA_TRACE("Write %.2X to AMB_CKM\n", (unsigned)nCkm);
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_CLOCK_MODE, nCkm);

    // The split bit is kept in the image, so a later write of master control for another reason
    // does not undo it.
    m_nMcrImage = static_cast<BYTE>(bSplit ? (m_nMcrImage | MCR_SPLIT) : (m_nMcrImage & ~MCR_SPLIT));
    WriteMasterControl();

    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_CLOCK_1, bMasterSplit ? CLOCK_1_MASTER_SPLIT : 0);
    const BYTE nClock2 =
        static_cast<BYTE>(CLOCK_2_BASE + (nMode == CLOCK_MODE_SPLIT_3 ? CLOCK_2_MODE_3 : 0) +
                          (nSource == CLOCK_SOURCE_3 || nSource == CLOCK_SOURCE_5 ? CLOCK_2_SOURCE_3_5 : 0) +
                          (bMasterSplit ? CLOCK_2_MASTER_SPLIT : 0));
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_CLOCK_2, nClock2);
    // Source 8 gets the selected value whatever the option, a line source with option 0 only.
    // Source 12 with option 2 therefore writes 0x40.
    const bool bSelected = nSource == CLOCK_SOURCE_8 || (bLine && nOption == 0);
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_CLOCK_3, bSelected ? CLOCK_3_SELECTED : CLOCK_3_OTHER);
    // Every clock error is reported again, also those that an interrupt switched off.
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_CLOCK_ERROR_MASK, CLOCK_ERRORS_ALL);

    // m_nClockErrors holds what the last interrupt service read; the latched errors are cleared
    // when it found some.
    if (m_nClockErrors != 0)
    {
        OSA_TRACE("Clearing CLKERR1 (setting CER in VD_AMB_MCR_REG)\n");
        PulseMasterControl(MCR_CER);
    }
    if (GetState() == ZOR_DEVICE_WORKING)
    {
        // The interrupt service switched the switch's interrupt off.
        (void)GetRegisterBus()->EnableHwInterrupt(VD_HW_TYPE_T8100, GetInstance());
    }
    return ZOR_S_OK;
}

// The switch's own interrupt bit is set before the base class does its part of enabling.
ZorRc VdAmbT8100::OnSyncEnable(DWORD nArgument)
{
    m_nMcrImage |= MCR_INTERRUPT_ENABLE;
    WriteMasterControl();
    return VdHwDevice::OnSyncEnable(nArgument);
}

ZorRc VdAmbT8100::OnSyncDisable(DWORD nArgument)
{
    (void)SetClocks(1, 0, 0);
    // The clocks are back on mode 1 and source 0 at this point. The interrupt bit leaves the image
    // as well, so later master control writes keep the interrupt off until the next enable.
    m_nMcrImage = static_cast<BYTE>(m_nMcrImage & ~(MCR_INTERRUPT_ENABLE | MCR_SPLIT));
    WriteMasterControl();
    return VdHwDevice::OnSyncDisable(nArgument);
}

ZorRc VdAmbT8100::SwReset()
{
    // Forgets the connections, resets the chip and runs the whole start again. H-bus rates fall
    // back to 2048 kbit/s with it, and the clocks to mode 1 with source 0.
    ClearReg18Bits(0xFF);
    ClearConnectionTables();
    m_nMcrImage |= MCR_RESET_BITS;
    WriteMasterControl();
    m_nMcrImage = 0;
    return OnInit();
}

ZorRc VdAmbT8100::OnOpen()
{
    const ZorRc rc = VdHwDevice::OnOpen();
    // Turns other success codes of the base class into plain ZOR_S_OK; failures pass unchanged.
    return ZOR_FAILED(rc) ? rc : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdAmbT8100::OnClose()
{
    OSA_TRACE("VdAmbT8100[Brd:%d]::OnClose() Reseting H-bus Rate to 2048 kpbs\n", (int)BoardInstance());
    // A rate set through the attributes lasts until the device is closed. The groups are reset in
    // memory first and then written to the chip in one go.
    for (DWORD g = 0; g < VD_AMB_MAX_HBUS_STREAM_GROUPS; ++g)
    {
        SetHbusStreamGroupRate(g, VD_AMB_RATE_2M);
    }
    WriteHbusRates();
    return VdHwDevice::OnClose();
}

// --- Interrupt service ---------------------------------------------------------------------------------

ZorRc VdAmbT8100::OnServeIrqs()
{
    OSA_TRACE("VdAmbT8100[Brd:%d]::ServeIrqs\n", (int)BoardInstance());
    // Off until the next clock programming on a working device or the next enable.
    (void)GetRegisterBus()->DisableHwInterrupt(VD_HW_TYPE_T8100, GetInstance());
    (void)ServeClockErrors();
    ServeSystemErrors();
    return ZOR_S_OK;
}

ZorRc VdAmbT8100::ServeClockErrors()
{
    (void)ReadAmbReg(REG_PAGE_CONTROL, VD_AMB_CLKERR1, &m_nClockErrors);
    // The value stays in the member because SetClocks later decides by it whether errors have to
    // be cleared.
    if (m_nClockErrors == 0)
    {
        return ZOR_S_OK;
    }
    OSA_TRACE("VD_AMB_CLKERR1 = %.2X\n", (unsigned)m_nClockErrors);
    // Errors just seen are masked out, so a clock that stays away does not report again and again:
    // mask 0xFF with errors 0x81 becomes 0x7E. SetClocks opens the mask again.
    BYTE nMask = 0;
    (void)ReadAmbReg(REG_PAGE_CONTROL, REG_CLOCK_ERROR_MASK, &nMask);
    (void)WriteAmbReg(REG_PAGE_CONTROL, REG_CLOCK_ERROR_MASK, static_cast<BYTE>(nMask & ~m_nClockErrors));
    // The test comes before the decrement, so the body sees bits 7 down to 0 and the unsigned
    // counter ends without trouble. Bit 7 posts event 0 and bit 0 posts event 7.
    for (DWORD nBit = BITS_PER_BYTE; nBit-- > 0;)
    {
        if ((m_nClockErrors & (1u << nBit)) != 0)
        {
            (void)PostEvent(GetEventSourceId(),
                            EVENT_CLOCK_FIRST + static_cast<LONG>(BITS_PER_BYTE - 1 - nBit), 0);
        }
    }
    return ZOR_S_OK;
}

void VdAmbT8100::ServeSystemErrors()
{
    (void)ReadAmbReg(REG_PAGE_CONTROL, VD_AMB_SYSERR, &m_nSystemErrors);
    OSA_TRACE("VD_AMB_SYSERR = %.2X\n", (unsigned)m_nSystemErrors);
    // Without an error the clearing bit is not sent, and nothing is posted.
    if (m_nSystemErrors == 0)
    {
        return;
    }
    // Clears the latched errors after they were copied to the member; the loops below work on that
    // copy.
    PulseMasterControl(MCR_CLEAR_SYSERR);
    // Bits 7-5: the no-match errors, traced only.
    for (DWORD nBit = BITS_PER_BYTE; nBit-- > SYSTEM_EVENT_BITS;)
    {
        if ((m_nSystemErrors & (1u << nBit)) != 0)
        {
            // Bit 7 takes text 8, bit 6 text 9 and bit 5 text 10.
            OSA_TRACE("%s\n", EVENT_TEXTS[8 + (BITS_PER_BYTE - 1 - nBit)]);
        }
    }
    // Bits 4 to 0 become events 11 to 15. A value of 0x90 thus traces one no-match error for bit 7
    // and posts event 11 for bit 4.
    for (DWORD nBit = SYSTEM_EVENT_BITS; nBit-- > 0;)
    {
        if ((m_nSystemErrors & (1u << nBit)) != 0)
        {
            (void)PostEvent(GetEventSourceId(),
                            EVENT_SYSTEM_FIRST + static_cast<LONG>(SYSTEM_EVENT_BITS - 1 - nBit), 0);
        }
    }
}

// --- Attributes ---------------------------------------------------------------------------------------

ZorRc VdAmbT8100::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId < VD_AMB_ATTR_HBUS_RATE_A)
    {
        return VdHwDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    // The outputs are filled for an unknown number too, as an empty read-only binary, so a caller
    // that reads them after the failure finds defined values.
    if (nId > VD_AMB_ATTR_HBUS_RATE_H)
    {
        *pnType = ZOR_ATTR_TYPE_BINARY;
        *pnSize = 0;
        *pbReadOnly = 1;
        return VD_RC_T8100_ATTRIBUTE_TYPE_UNKNOWN;
    }
    *pnType = ZOR_ATTR_TYPE_UINT32;
    *pnSize = sizeof(DWORD);
    *pbReadOnly = 0;
    return ZOR_S_OK;
}

ZorRc VdAmbT8100::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < VD_AMB_ATTR_HBUS_RATE_A)
    {
        return VdHwDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    if (nId > VD_AMB_ATTR_HBUS_RATE_H)
    {
        return VD_RC_T8100_ATTRIBUTE_GET_UNKNOWN;
    }
    // A larger buffer is accepted; four bytes are written, and the count is reported when the
    // caller asks for it.
    if (pBuffer == nullptr || cbBuffer < sizeof(DWORD))
    {
        return VD_RC_T8100_ATTRIBUTE_GET_BUFFER_TOO_SMALL;
    }
    // The attribute shows kbit/s and not the stored code: code 2 is reported as 4096. A group
    // whose code is 0 reports 0.
    const DWORD nKbps = RATE_KBPS[m_aeHbusRate[nId - VD_AMB_ATTR_HBUS_RATE_A] & VD_AMB_HS_8M];
    memcpy(pBuffer, &nKbps, sizeof(nKbps));
    if (pcbReturned != nullptr)
    {
        *pcbReturned = sizeof(DWORD);
    }
    return ZOR_S_OK;
}

ZorRc VdAmbT8100::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < VD_AMB_ATTR_HBUS_RATE_A)
    {
        return VdHwDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    if (nId > VD_AMB_ATTR_HBUS_RATE_H)
    {
        return VD_RC_T8100_ATTRIBUTE_SET_UNKNOWN;
    }
    if (pValue == nullptr || cbValue < sizeof(DWORD))
    {
        return VD_RC_T8100_ATTRIBUTE_SET_BUFFER_TOO_SMALL;
    }
    DWORD nKbps = 0;
    // Copied bytewise because the caller's buffer need not be aligned for a DWORD.
    memcpy(&nKbps, pValue, sizeof(nKbps));
    // Rate code 0 is read but not written.
    DWORD nRate = VD_AMB_RATE_2M;
    // Looks the speed up among the writable codes: 8192 ends at code 3, while 1000 runs past the
    // last code and is refused. Nothing is stored until a match is found.
    while (nRate <= VD_AMB_HS_8M && RATE_KBPS[nRate] != nKbps)
    {
        ++nRate;
    }
    if (nRate > VD_AMB_HS_8M)
    {
        return VD_RC_T8100_ATTRIBUTE_RATE_INVALID;
    }
    const DWORD nGroup = nId - VD_AMB_ATTR_HBUS_RATE_A;
    m_aeHbusRate[nGroup] = nRate;
    OSA_TRACE("VdAmbT8100[Brd:%d]::SetAttributeValue()  m_eHbusRateStreamGroup%c=%d\n", (int)BoardInstance(),
              (char)('A' + nGroup), (int)nRate);
    WriteHbusRates();
    return ZOR_S_OK;
}

// --- Pipes ---------------------------------------------------------------------------------------------

ZorRc VdAmbT8100::ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask)
{
    // A pipe here takes one time slot, so its capacity has to be exactly that of one.
    if (pPipe->GetCapacity() != VD_KBPS_PER_TIMESLOT)
    {
        return VD_RC_T8100_PIPE_CAPACITY_NOT_SUPPORTED;
    }
    if (nHighway < 0 || nHighway >= VD_AMB_HIGHWAYS)
    {
        return VD_RC_T8100_PIPE_HIGHWAY_NOT_SUPPORTED;
    }
    if (static_cast<LONG>(cbMask) < 0 || cbMask > VD_HIGHWAY_TIMESLOTS)
    {
        return VD_RC_T8100_PIPE_MASK_LENGTH_INVALID;
    }
    // The highway's rate limits the usable slots. H-bus stream 5 belongs to group 1; at 4096
    // kbit/s that group offers 64 slots. A group with rate code 0 offers none, and the search
    // below then fails.
    const DWORD nTimeslots =
        IsLocal(static_cast<DWORD>(nHighway))
            ? LOCAL_STREAM_TIMESLOTS
            : RATE_TIMESLOTS[m_aeHbusRate[StreamOf(static_cast<DWORD>(nHighway)) / HBUS_STREAMS_PER_GROUP] &
                             VD_AMB_HS_8M];
    if (cbMask == 0)
    {
        return VD_RC_T8100_PIPE_MASK_EMPTY;
    }
    // The search ends at the shorter of mask and highway, so neither the mask is read past its end
    // nor a slot chosen that the rate does not provide.
    const DWORD nSearch = cbMask < nTimeslots ? cbMask : nTimeslots;
    DWORD nTimeslot = 0;
    // The first marked slot wins: a mask with slots 3 and 9 marked gives slot 3, and 9 is ignored.
    while (nTimeslot < nSearch && pMask[nTimeslot] != VD_TIMESLOT_TAKEN)
    {
        ++nTimeslot;
    }
    if (nTimeslot >= nSearch)
    {
        return VD_RC_T8100_PIPE_NO_TIMESLOT;
    }
    // Registers a fresh full-length mask with the chosen slot alone, so further marks in the
    // caller's mask do not count as occupied by this pipe.
    VdTimeslotMaskT aMask;
    memset(aMask, 0, sizeof(aMask));
    aMask[nTimeslot] = VD_TIMESLOT_TAKEN;
    return RegisterPipeConnection(pPipe, nEnd, nHighway, aMask, sizeof(aMask));
}

ZorRc VdAmbT8100::DisconnectPipe(VdPipe* pPipe, DWORD nEnd)
{
    return UnregisterPipeConnection(pPipe, nEnd);
}

// --- Constant bytes and the request ------------------------------------------------------------------

ZorRc VdAmbT8100::SetConstByte(DWORD nHighway, DWORD nTimeslot, BYTE nValue)
{
    if (nTimeslot > VD_AMB_MAX_TIMESLOT)
    {
        return VD_RC_T8100_CONST_TIMESLOT_INVALID;
    }
    // The byte is stored before the control value turns the slot to constant output, so the slot
    // has its new byte by then. Stream number and time slot form the address: stream 3, slot 9 is
    // data at 0x43/0x09 and control at 0x53/0x09.
    if (IsLocal(nHighway))
    {
        (void)WriteAmbReg(static_cast<BYTE>(PAGE_CONNECTION_DATA + nHighway), static_cast<BYTE>(nTimeslot),
                          nValue);
        (void)WriteAmbReg(static_cast<BYTE>(PAGE_CONNECTION_CONTROL + nHighway), static_cast<BYTE>(nTimeslot),
                          CONTROL_CONSTANT);
        return ZOR_S_OK;
    }
    // An H-bus highway is valid but has no constant bytes here, hence a code different from that
    // of a highway number out of range.
    if (nHighway < static_cast<DWORD>(VD_AMB_HIGHWAYS))
    {
        return VD_RC_T8100_CONST_HBUS_NOT_IMPLEMENTED;
    }
    return VD_RC_T8100_CONST_HIGHWAY_INVALID;
}

LONG VdAmbT8100::OnIoControl(OsaIrp* pIrp)
{
    if (OsaIrpGetIoControlCode(pIrp) != ZORBRD_IO_TSS_CONST_BYTE)
    {
        return VdHwDevice::OnIoControl(pIrp);
    }
    return AnswerConstByte(pIrp);
}

LONG VdAmbT8100::AnswerConstByte(OsaIrp* pIrp)
{
    VdDspRequest request(pIrp);
    // The fields are read at fixed offsets below, so the sizes have to be right first.
    if (!request.HasSizes(CONST_BYTE_REQUEST_CB, CONST_BYTE_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    const DWORD nHighway = request.Word(offsetof(ZorBrdTssConstByteRequest, nHighway));
    const DWORD nTimeslot = request.Word(offsetof(ZorBrdTssConstByteRequest, nTimeSlot));
    const BYTE nValue = request.Bytes(offsetof(ZorBrdTssConstByteRequest, nValue))[0];
    OSA_TRACE("ZORBRD_IO_TSS_CONST_BYTE: nHighWayOut = %d, nTimeSlotOut = %d, nConstValue = %d\n",
              (int)nHighway, (int)nTimeslot, (int)nValue);
    return request.Complete(SetConstByte(nHighway, nTimeslot, nValue));
}

// --- Shadow tables and tags -----------------------------------------------------------------------------

void VdAmbT8100::ClearConnectionTables()
{
    // Empties the tables in memory and writes nothing to the chip; callers deal with the hardware
    // themselves.
    memset(m_anTags, 0, sizeof(m_anTags));
    memset(&m_camL, 0, sizeof(m_camL));
    memset(&m_camO, 0, sizeof(m_camO));
    memset(&m_camE, 0, sizeof(m_camE));
}

// Only the first CAM-size entries are used, as on the chip.
bool VdAmbT8100::ShadowAdd(CamShadowTable* pTable, BYTE nTs, BYTE nCtrlStream, WORD nTag)
{
    for (DWORD i = 0; i < m_nCamSize; ++i)
    {
        CamShadowEntry& entry = pTable->m_aEntries[i];
        if ((entry.m_nTs & ENTRY_VALID) == 0)
        {
            // Adding the flag cannot carry, because time slots end at 127: slot 5 is stored as
            // 0x85.
            entry.m_nTs = static_cast<BYTE>(nTs + ENTRY_VALID);
            entry.m_nCtrlStream = nCtrlStream;
            entry.m_nTag = nTag;
            return true;
        }
    }
    // Reached when the table is full. XConnect avoids this by asking HasRoomFor before it applies
    // a plan.
    return false;
}

void VdAmbT8100::ShadowRemove(CamShadowTable* pTable, BYTE nTs, BYTE nCtrlStream)
{
    for (CamShadowEntry& entry : pTable->m_aEntries)
    {
        // The entry is found by time slot and stream byte, without the tag, as an address has one
        // role-specific entry at a time. For slot 0 of source stream 0 free entries match too, and
        // emptying them again changes nothing.
        if ((entry.m_nTs & ENTRY_TIMESLOT) == nTs && entry.m_nCtrlStream == nCtrlStream)
        {
            entry = CamShadowEntry();
        }
    }
}

DWORD VdAmbT8100::ShadowFreeEntries(const CamShadowTable& table) const
{
    DWORD nFree = 0;
    for (DWORD i = 0; i < m_nCamSize; ++i)
    {
        nFree += (table.m_aEntries[i].m_nTs & ENTRY_VALID) == 0 ? 1 : 0;
    }
    return nFree;
}

// Takes the chip's read commands as keys, so ReadCam can be called with the same command that
// DumpCams uses on the hardware.
const CamShadowTable* VdAmbT8100::ShadowOf(BYTE nCmd) const
{
    switch (nCmd)
    {
    case VD_AMB_CAM_RDCL:
        return &m_camL;
    case VD_AMB_CAM_RDCO:
        return &m_camO;
    case VD_AMB_CAM_RDCE:
        return &m_camE;
    default:
        return nullptr;
    }
}

// Answers from the shadow table and not from the chip. The outputs are zeroed first, so a refused
// command or index looks like a free entry.
void VdAmbT8100::ReadCam(BYTE nCmd, DWORD nIndex, BYTE* pnTs, BYTE* pnCtrlStream, WORD* pnTag) const
{
    *pnTs = 0;
    *pnCtrlStream = 0;
    *pnTag = 0;
    const CamShadowTable* pTable = ShadowOf(nCmd);
    OSA_ASSERT_TEXT(pTable != nullptr,
                    "nCmd == VD_AMB_CAM_RDCL || nCmd == VD_AMB_CAM_RDCO || nCmd == VD_AMB_CAM_RDCE");
    if (pTable == nullptr)
    {
        OSA_TRACE("VdAmbT8100[Brd:%d]::ReadCam()  ERROR: Unsupported command for ReadCam() nCmd = %X\n",
                  (int)BoardInstance(), (unsigned)nCmd);
        return;
    }
    if (nIndex >= VD_AMB_CAM_ENTRIES)
    {
        return;
    }
    const CamShadowEntry& entry = pTable->m_aEntries[nIndex];
    *pnTs = entry.m_nTs;
    *pnCtrlStream = entry.m_nCtrlStream;
    *pnTag = entry.m_nTag;
}

// Local streams share one CAM, and H-bus highways are split by the parity of the highway number.
// ShadowOfHighway has to choose in the same way, otherwise the shadow and the chip would hold an
// entry in different CAMs.
BYTE VdAmbT8100::CamWriteCommand(DWORD nHighway)
{
    if (IsLocal(nHighway))
    {
        return CAM_WRITE_LOCAL;
    }
    return (nHighway & 1u) != 0 ? CAM_WRITE_ODD : CAM_WRITE_EVEN;
}

CamShadowTable* VdAmbT8100::ShadowOfHighway(DWORD nHighway)
{
    if (IsLocal(nHighway))
    {
        return &m_camL;
    }
    return (nHighway & 1u) != 0 ? &m_camO : &m_camE;
}

// Stream 3 becomes 0x03 as a source and 0x83 as a sink, so the same time slot can be entered in
// both roles without being confused.
BYTE VdAmbT8100::StreamByte(EndKind eKind, DWORD nHighway)
{
    return static_cast<BYTE>(StreamOf(nHighway) + (eKind == END_SINK ? STREAM_SINK : 0));
}

// Takes the lowest free tag below the CAM size and marks it at once. A caller that fails
// afterwards has to return it with FreeTag; XConnect does this when the CAM is full.
bool VdAmbT8100::ClaimNextFreeTag(DWORD* pnTag)
{
    for (DWORD nTag = 0; nTag < m_nCamSize; ++nTag)
    {
        if (m_anTags[nTag] == 0)
        {
            m_anTags[nTag] = 1;
            OSA_TRACE("VdAmbT8100[Brd:%d]::ClaimNextFreeTag  Claimed nTag=%d\n", (int)BoardInstance(),
                      (int)nTag);
            *pnTag = nTag;
            return true;
        }
    }
    return false;
}

void VdAmbT8100::FreeTag(DWORD nTag)
{
    if (nTag < VD_AMB_CAM_ENTRIES)
    {
        m_anTags[nTag] = 0;
    }
}

bool VdAmbT8100::FindTag(EndKind eKind, const Address& address, DWORD* pnTag) const
{
    // The cast is needed because ShadowOfHighway hands out a table that may be changed; this
    // search only reads it.
    const CamShadowTable* pTable = const_cast<VdAmbT8100*>(this)->ShadowOfHighway(address.m_nHighway);
    const BYTE nStreamByte = StreamByte(eKind, address.m_nHighway);
    for (DWORD i = 0; i < m_nCamSize; ++i)
    {
        const CamShadowEntry& entry = pTable->m_aEntries[i];
        // Every bit of the time slot counts, local streams included (0-127).
        if ((entry.m_nTs & ENTRY_VALID) != 0 && (entry.m_nTs & ENTRY_TIMESLOT) == address.m_nTimeslot &&
            entry.m_nCtrlStream == nStreamByte)
        {
            *pnTag = entry.m_nTag;
            return true;
        }
    }
    return false;
}

bool VdAmbT8100::NextTagEntry(DWORD nTag, EndKind eKind, TagEntryCursor* pCursor) const
{
    // The order is part of the contract: position 0 must be the local table, since
    // FindSourceForTag adds the H-bus offset for the other two.
    const CamShadowTable* const apTables[] = {&m_camL, &m_camO, &m_camE};
    const BYTE nSinkFlag = eKind == END_SINK ? STREAM_SINK : 0;
    for (; pCursor->m_nCam < TAG_CAMS; ++pCursor->m_nCam, pCursor->m_nIndex = 0)
    {
        while (pCursor->m_nIndex < m_nCamSize)
        {
            // The index moves on before the entry is tested, so the next call resumes behind a
            // match. Callers therefore take m_nIndex - 1 as the address of the entry found.
            const CamShadowEntry& entry = apTables[pCursor->m_nCam]->m_aEntries[pCursor->m_nIndex++];
            if ((entry.m_nTs & ENTRY_VALID) != 0 && (entry.m_nCtrlStream & STREAM_SINK) == nSinkFlag &&
                entry.m_nTag == nTag)
            {
                pCursor->m_pEntry = &entry;
                return true;
            }
        }
    }
    return false;
}

bool VdAmbT8100::FindSourceForTag(DWORD nTag, Address* pSource) const
{
    TagEntryCursor cursor;
    // A fresh cursor searches from the start, and the first source entry is taken;
    // ValidateConnection keeps a second source from joining a tag that has one.
    if (!NextTagEntry(nTag, END_SOURCE, &cursor))
    {
        return false;
    }
    const CamShadowEntry& entry = *cursor.m_pEntry;
    OSA_TRACE("VdAmbT8100[Brd:%d]::FindSourceForTag()  %s: nAddr=%d, nTs=%d, nCtrlStream=0x%.2X, nTag=%d\n",
              (int)BoardInstance(), TAG_CAM_NAMES[cursor.m_nCam], (int)(cursor.m_nIndex - 1),
              (int)(entry.m_nTs & ENTRY_TIMESLOT), (unsigned)entry.m_nCtrlStream, (int)entry.m_nTag);
    // CAM-L holds local streams, CAM-O and CAM-E the H-bus streams.
    pSource->m_nHighway = entry.m_nCtrlStream + (cursor.m_nCam == 0 ? 0 : VD_AMB_LOCAL_HIGHWAYS);
    // The stream byte of a source has no sink flag, so it is the bare stream number and can be
    // turned into a highway above without masking.
    pSource->m_nTimeslot = entry.m_nTs & ENTRY_TIMESLOT;
    return true;
}

void VdAmbT8100::CountSinksConnectionsForTag(DWORD nTag, DWORD* pnCount) const
{
    DWORD nCount = 0;
    TagEntryCursor cursor;
    // The cursor runs through all three CAMs, because the sinks of one source may be spread over
    // local, odd and even streams.
    while (NextTagEntry(nTag, END_SINK, &cursor))
    {
        const CamShadowEntry& entry = *cursor.m_pEntry;
        OSA_TRACE(
            "VdAmbT8100[Brd:%d]::CountSinksConnectionsForTag()  %s: nAddr=%d, nTs=%d, nCtrlStream=0x%.2X, "
            "nTag=%d\n",
            (int)BoardInstance(), TAG_CAM_NAMES[cursor.m_nCam], (int)(cursor.m_nIndex - 1),
            (int)(entry.m_nTs & ENTRY_TIMESLOT), (unsigned)entry.m_nCtrlStream, (int)entry.m_nTag);
        ++nCount;
    }
    *pnCount = nCount;
}

// --- Connections --------------------------------------------------------------------------------------

ZorRc VdAmbT8100::ValidateConnection(const Address& source, const Address& sink, ConnectionPlan* pPlan)
{
    *pPlan = ConnectionPlan{0, false, false, false};
    // Decides from the tags of both ends which entries have to be added. A known source gains a
    // sink, a sink without a source gains one, and two unknown ends get a new tag and two entries;
    // other cases are refused. The chip and the shadow entries are not changed here.
    DWORD nSourceTag = 0;
    DWORD nSinkTag = 0;
    Address other = {0, 0};
    if (FindTag(END_SOURCE, source, &nSourceTag))
    {
        if (FindTag(END_SINK, sink, &nSinkTag))
        {
            if (nSinkTag == nSourceTag)
            {
                OSA_TRACE(
                    "ERROR: Connection already exists between source(hwy=%d,ts=%d) and sink(hwy=%d,ts=%d) "
                    "nTag=%d\n",
                    (int)source.m_nHighway, (int)source.m_nTimeslot, (int)sink.m_nHighway,
                    (int)sink.m_nTimeslot, (int)nSourceTag);
                return VD_RC_T8100_CONNECTION_EXISTS;
            }
            // A sink can listen to one source. The existing connection has to be broken first and
            // is not moved silently.
            if (FindSourceForTag(nSinkTag, &other))
            {
                OSA_TRACE("ERROR: This sink(hwy=%d,ts=%d) is already connected to source(hwy=%d,ts=%d). "
                          "Cannot move "
                          "the connection to sourcesource(hwy=%d,ts=%d) without first disconnecting\n",
                          (int)sink.m_nHighway, (int)sink.m_nTimeslot, (int)other.m_nHighway,
                          (int)other.m_nTimeslot, (int)source.m_nHighway, (int)source.m_nTimeslot);
                return VD_RC_T8100_SINK_CONNECTED_ELSEWHERE;
            }
            OSA_TRACE(
                "ERROR: We should not get here (FindTag() or FindSourceForTag() are not working properly)\n");
            return VD_RC_T8100_CONNECTION_TABLES_INCONSISTENT;
        }
        // The source has its entry and tag from an earlier connection, so the new sink joins that
        // tag and needs the only new entry.
        pPlan->m_nTag = nSourceTag;
        pPlan->m_bSink = true;
        OSA_TRACE("VdAmbT8100[Brd:%d]::ValidateConnection()  One-to-Many connection for nTag=%d\n",
                  (int)BoardInstance(), (int)nSourceTag);
        return ZOR_S_OK;
    }
    pPlan->m_bSource = true;
    if (FindTag(END_SINK, sink, &nSinkTag))
    {
        // A sink without a source: the source joins its tag.
        OSA_TRACE("VdAmbT8100[Brd:%d]::ValidateConnection()  Adding the source connection for nTag=%d\n",
                  (int)BoardInstance(), (int)nSinkTag);
        if (FindSourceForTag(nSinkTag, &other))
        {
            OSA_TRACE("VdAmbT8100[Brd:%d]::ValidateConnection()  ERROR: This sink(hwy=%d,ts=%d) is already "
                      "connected "
                      "to source(hwy=%d,ts=%d)\n",
                      (int)BoardInstance(), (int)sink.m_nHighway, (int)sink.m_nTimeslot,
                      (int)other.m_nHighway, (int)other.m_nTimeslot);
            return VD_RC_T8100_SINK_HAS_A_SOURCE;
        }
        // The sink entry exists already, so m_bSink stays false and only the source is written.
        pPlan->m_nTag = nSinkTag;
        return ZOR_S_OK;
    }
    DWORD nTag = 0;
    if (!ClaimNextFreeTag(&nTag))
    {
        return VD_RC_T8100_NO_FREE_TAG;
    }
    pPlan->m_nTag = nTag;
    pPlan->m_bSink = true;
    // Tells XConnect that the tag was taken for this connection and must be given back if the
    // entries do not fit. Tags found on existing entries must not be freed there.
    pPlan->m_bTagClaimed = true;
    return ZOR_S_OK;
}

// Finds which entries to delete and changes nothing itself. Both ends must carry the same tag;
// each way of failing has its own code.
ZorRc VdAmbT8100::ValidateDisconnection(const Address& source, const Address& sink, ConnectionPlan* pPlan)
{
    *pPlan = ConnectionPlan{0, false, false, false};
    DWORD nSourceTag = 0;
    DWORD nSinkTag = 0;
    Address other = {0, 0};
    if (FindTag(END_SOURCE, source, &nSourceTag))
    {
        if (!FindTag(END_SINK, sink, &nSinkTag))
        {
            OSA_TRACE("ERROR: This sink(hwy=%d,ts=%d) has no tag\n", (int)sink.m_nHighway,
                      (int)sink.m_nTimeslot);
            return VD_RC_T8100_DISCONNECT_SINK_HAS_NO_TAG;
        }
        if (nSinkTag != nSourceTag)
        {
            OSA_TRACE("ERROR: This sink(hwy=%d,ts=%d) is not connected to source(hwy=%d,ts=%d)\n",
                      (int)sink.m_nHighway, (int)sink.m_nTimeslot, (int)source.m_nHighway,
                      (int)source.m_nTimeslot);
            return VD_RC_T8100_DISCONNECT_OTHER_TAG;
        }
        DWORD nSinks = 0;
        CountSinksConnectionsForTag(nSourceTag, &nSinks);
        pPlan->m_nTag = nSourceTag;
        // The source entry goes with its last sink. With two sinks the first break finds a count
        // of 2 and deletes the sink alone, the second finds 1 and deletes both.
        pPlan->m_bSource = nSinks == 1;
        pPlan->m_bSink = true;
        return ZOR_S_OK;
    }
    OSA_TRACE("ERROR: This source(hwy=%d,ts=%d) has no tag\n", (int)source.m_nHighway,
              (int)source.m_nTimeslot);
    if (!FindTag(END_SINK, sink, &nSinkTag))
    {
        OSA_TRACE("ERROR: This sink(hwy=%d,ts=%d) has no tag\n", (int)sink.m_nHighway, (int)sink.m_nTimeslot);
        return VD_RC_T8100_DISCONNECT_NO_TAGS;
    }
    if (FindSourceForTag(nSinkTag, &other))
    {
        OSA_TRACE("ERROR: This sink(hwy=%d,ts=%d) is connected to source(hwy=%d,ts=%d), not to "
                  "source(hwy=%d,ts=%d)\n",
                  (int)sink.m_nHighway, (int)sink.m_nTimeslot, (int)other.m_nHighway, (int)other.m_nTimeslot,
                  (int)source.m_nHighway, (int)source.m_nTimeslot);
        return VD_RC_T8100_DISCONNECT_SINK_HAS_A_SOURCE;
    }
    // A sink whose tag has no source goes.
    pPlan->m_nTag = nSinkTag;
    pPlan->m_bSink = true;
    return ZOR_S_OK;
}

bool VdAmbT8100::HasRoomFor(const Address& source, const Address& sink, const ConnectionPlan& plan)
{
    const CamShadowTable* pSourceTable = ShadowOfHighway(source.m_nHighway);
    const CamShadowTable* pSinkTable = ShadowOfHighway(sink.m_nHighway);
    // Both ends may need room in the same CAM. Two even H-bus highways with a new tag need two
    // free entries there, so one free entry is not enough.
    const DWORD nSourceNeeds =
        (plan.m_bSource ? 1u : 0u) + (plan.m_bSink && pSinkTable == pSourceTable ? 1u : 0u);
    if (nSourceNeeds > ShadowFreeEntries(*pSourceTable))
    {
        return false;
    }
    // With a common table the sink was counted above; a separate table needs one free entry of its
    // own.
    return !plan.m_bSink || pSinkTable == pSourceTable || ShadowFreeEntries(*pSinkTable) >= 1;
}

void VdAmbT8100::WriteCam(BYTE nCmd, BYTE nTs, BYTE nCtrlStream, WORD nTag)
{
    // A deletion is addressed by time slot and stream alone, so it sends no tag.
    bool bWrite = true;
    switch (nCmd)
    {
    case CAM_WRITE_EVEN:
    case CAM_WRITE_ODD:
    case CAM_WRITE_LOCAL:
        (void)ShadowAdd(nCmd == CAM_WRITE_EVEN  ? &m_camE
                        : nCmd == CAM_WRITE_ODD ? &m_camO
                                                : &m_camL,
                        nTs, nCtrlStream, nTag);
        break;
    case CAM_DELETE_EVEN:
    case CAM_DELETE_ODD:
    case CAM_DELETE_LOCAL:
        ShadowRemove(nCmd == CAM_DELETE_EVEN  ? &m_camE
                     : nCmd == CAM_DELETE_ODD ? &m_camO
                                              : &m_camL,
                     nTs, nCtrlStream);
        bWrite = false;
        break;
    default:
        OSA_TRACE("VdAmbT8100[Brd:%d]::WriteCam()  ERROR: Unsupported command for WriteCam() nCmd = %X\n",
                  (int)BoardInstance(), (unsigned)nCmd);
        // An unknown command ends here before the chip is touched, and the shadow is unchanged
        // too.
        return;
    }
    // The data registers and the command as one unit.
    VdDriverLockGuard driverLock;
    (void)WriteAmbReg(PAGE_CAM_TIMESLOT, 0, nTs);
    (void)WriteAmbReg(PAGE_CAM_STREAM, 0, nCtrlStream);
    if (bWrite)
    {
        (void)WriteAmbReg(PAGE_CAM_TAG, 0, static_cast<BYTE>(nTag & 0xFF));
        // The larger CAM needs tags above 255, so the high byte follows the low one at the same
        // address: tag 300 is sent as 0x2C and then 0x01. The command is written last, after its
        // data are in place.
        if (m_nCamSize > CAM_SIZE_SMALL)
        {
            (void)WriteAmbReg(PAGE_CAM_TAG, 0, static_cast<BYTE>(nTag >> BITS_PER_BYTE));
        }
    }
    (void)WriteAmbReg(nCmd, 0, nCmd);
}

void VdAmbT8100::ApplyPlan(const Address& source, const Address& sink, const ConnectionPlan& plan,
                           bool bDelete)
{
    // Turns a write command into the delete command of the same CAM, 0xE1 into 0xE5 for example,
    // so one routine serves both directions.
    const BYTE nOffset = bDelete ? CAM_DELETE_OFFSET : 0;
    const WORD nTag = static_cast<WORD>(plan.m_nTag);
    if (plan.m_bSource)
    {
        WriteCam(static_cast<BYTE>(CamWriteCommand(source.m_nHighway) + nOffset),
                 static_cast<BYTE>(source.m_nTimeslot), StreamByte(END_SOURCE, source.m_nHighway), nTag);
    }
    if (plan.m_bSink)
    {
        WriteCam(static_cast<BYTE>(CamWriteCommand(sink.m_nHighway) + nOffset),
                 static_cast<BYTE>(sink.m_nTimeslot), StreamByte(END_SINK, sink.m_nHighway), nTag);
    }
}

ZorRc VdAmbT8100::XConnect(DWORD nHwIn, DWORD nChIn, DWORD nHwOut, DWORD nChOut)
{
    // Driver lock first, then the connection mutex; BreakXConnect takes them in the same order,
    // and reversing one of them could deadlock. Holding both keeps the plan valid until it has
    // been applied.
    VdDriverLockGuard driverLock;
    OsaLockGuard guard(&m_connectionMutex);
    OSA_TRACE("VdAmbT8100[Brd:%d]::XConnect  hwIn=%d, chIn=%d,  hwOut=%d, chOut=%d\n", (int)BoardInstance(),
              (int)nHwIn, (int)nChIn, (int)nHwOut, (int)nChOut);
    if (nChIn > VD_AMB_MAX_TIMESLOT || nChOut > VD_AMB_MAX_TIMESLOT)
    {
        return VD_RC_T8100_CONNECT_TIMESLOT_INVALID;
    }
    if (nHwIn >= static_cast<DWORD>(VD_AMB_HIGHWAYS) || nHwOut >= static_cast<DWORD>(VD_AMB_HIGHWAYS))
    {
        return VD_RC_T8100_CONNECT_HIGHWAY_INVALID;
    }
    // Uses no tag and no shadow entry: the sink's slot simply names its source. From stream 2,
    // slot 5 to stream 3, slot 9 the data at 0x43/0x09 become 5 and the control at 0x53/0x09
    // becomes 0x12. A later connection to the same sink replaces the earlier one.
    if (IsLocal(nHwIn) && IsLocal(nHwOut))
    {
        (void)WriteAmbReg(static_cast<BYTE>(PAGE_CONNECTION_DATA + nHwOut), static_cast<BYTE>(nChOut),
                          static_cast<BYTE>(nChIn));
        (void)WriteAmbReg(static_cast<BYTE>(PAGE_CONNECTION_CONTROL + nHwOut), static_cast<BYTE>(nChOut),
                          static_cast<BYTE>(CONTROL_SWITCHED + nHwIn));
        return ZOR_S_OK;
    }
    const Address source = {nHwIn, nChIn};
    const Address sink = {nHwOut, nChOut};
    ConnectionPlan plan;
    const ZorRc rc = ValidateConnection(source, sink, &plan);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Checked before the first entry is written, so that a connection is not left with one of its
    // two entries.
    if (!HasRoomFor(source, sink, plan))
    {
        OSA_TRACE("VdAmbT8100[Brd:%d]::XConnect  ERROR: no free CAM entry for the connection\n",
                  (int)BoardInstance());
        // A tag claimed for this attempt goes back, or it would stay taken without an entry using
        // it.
        if (plan.m_bTagClaimed)
        {
            FreeTag(plan.m_nTag);
        }
        return VD_RC_T8100_CONNECT_CAM_FULL;
    }
    ApplyPlan(source, sink, plan, false);
    return ZOR_S_OK;
}

ZorRc VdAmbT8100::BreakXConnect(DWORD nHwIn, DWORD nChIn, DWORD nHwOut, DWORD nChOut)
{
    VdDriverLockGuard driverLock;
    OsaLockGuard guard(&m_connectionMutex);
    OSA_TRACE("VdAmbT8100[Brd:%d]::BreakXConnect  hwIn=%d, chIn=%d,  hwOut=%d, chOut=%d\n",
              (int)BoardInstance(), (int)nHwIn, (int)nChIn, (int)nHwOut, (int)nChOut);
    if (nChIn > VD_AMB_MAX_TIMESLOT || nChOut > VD_AMB_MAX_TIMESLOT)
    {
        return VD_RC_T8100_DISCONNECT_TIMESLOT_INVALID;
    }
    if (nHwIn >= static_cast<DWORD>(VD_AMB_HIGHWAYS) || nHwOut >= static_cast<DWORD>(VD_AMB_HIGHWAYS))
    {
        return VD_RC_T8100_DISCONNECT_HIGHWAY_INVALID;
    }
    // The sink's slot is set to the constant 0xFF, which ends the switching. The source given is
    // not compared with the one in connection memory.
    if (IsLocal(nHwIn) && IsLocal(nHwOut))
    {
        (void)SetConstByte(nHwOut, nChOut, CONSTANT_IDLE);
        return ZOR_S_OK;
    }
    const Address source = {nHwIn, nChIn};
    const Address sink = {nHwOut, nChOut};
    ConnectionPlan plan;
    const ZorRc rc = ValidateDisconnection(source, sink, &plan);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    ApplyPlan(source, sink, plan, true);
    // Both entries gone means that the last sink has left, so the tag can be used again. While
    // other sinks remain, the tag must stay claimed.
    if (plan.m_bSource && plan.m_bSink)
    {
        OSA_TRACE("VdAmbT8100[Brd:%d]::BreakXConnect  Freeing nTag=%d\n", (int)BoardInstance(),
                  (int)plan.m_nTag);
        FreeTag(plan.m_nTag);
    }
    return ZOR_S_OK;
}

// Sets the time slots of all local streams to the idle constant; CAM entries and tags are left
// alone.
void VdAmbT8100::ClearLocalConnections()
{
    for (DWORD nStream = 0; nStream < static_cast<DWORD>(VD_AMB_LOCAL_HIGHWAYS); ++nStream)
    {
        for (DWORD nTimeslot = 0; nTimeslot <= VD_AMB_MAX_TIMESLOT; ++nTimeslot)
        {
            (void)SetConstByte(nStream, nTimeslot, CONSTANT_IDLE);
        }
    }
}

// --- Debug dump ---------------------------------------------------------------------------------------

ZorRc VdAmbT8100::DbgDump(LONG nCmd)
{
    OSA_TRACE("VdAmbT8100[Brd:%d]::DbgDump()  (nCmd=0x%.8X)\n", (int)BoardInstance(), (unsigned)nCmd);
    // Only the low half selects, so a find command with arguments in its upper half still reaches
    // its case.
    switch (static_cast<LONG>(static_cast<DWORD>(nCmd) & DUMP_COMMAND_MASK))
    {
    case VD_AMB_DUMP_CONNECTION_MEMORY:
        return DumpConnectionMemory();
    case VD_AMB_DUMP_CAMS:
        DumpCams();
        return ZOR_S_OK;
    case VD_AMB_DUMP_CLEAR_CAM_O:
        DumpClearCamO();
        return ZOR_S_OK;
    case VD_AMB_DUMP_FIND_ENTRY:
        DumpFindEntry(static_cast<DWORD>(nCmd));
        return ZOR_S_OK;
    case VD_AMB_DUMP_BUS_STRESS:
        DumpBusStress();
        return ZOR_S_OK;
    default:
        return VdDevice::DbgDump(nCmd);
    }
}

ZorRc VdAmbT8100::DumpReadPolled(BYTE nHigh, BYTE nLow, ZorRc rcTimeout, const char* pszBusyTrace,
                                 BYTE* pnValue)
{
    // The lock is held through the waits and the polling, because other register accesses in
    // between would change the addressed register.
    VdDriverLockGuard driverLock;
    (void)AmbWriteReg8(VD_AMB_ADDR_LOW_REG, nLow);
    WaitMicroseconds(DUMP_STEP_US);
    (void)AmbWriteReg8(VD_AMB_ADDR_HIGH_REG, nHigh);
    WaitMicroseconds(DUMP_STEP_US);
    *pnValue = AmbReadReg8(VD_AMB_DATA_REG);
    WaitMicroseconds(DUMP_STEP_US);
    for (DWORD nRead = 1; nRead <= DUMP_POLL_READS; ++nRead)
    {
        if ((AmbReadReg8(VD_AMB_MCR_REG) & MCR_BUSY) == 0)
        {
            if (nRead > 1)
            {
                // The text comes from the caller and must contain exactly one integer placeholder,
                // for the number of polls that found the chip busy.
                OSA_TRACE(pszBusyTrace, (int)(nRead - 1));
            }
            return ZOR_S_OK;
        }
    }
    (void)AmbReadReg8(VD_AMB_MCR_REG);
    // The value read earlier is already stored; the caller learns from the code given to it that
    // the chip stayed busy.
    OSA_TRACE("Timeout waiting for CAM operation to complete\n");
    return rcTimeout;
}

ZorRc VdAmbT8100::DumpConnectionMemory()
{
    OSA_TRACE("VdAmbT8100[Brd:%d]::DbgDump()  Dumping Local Connection Memory\n", (int)BoardInstance());
    for (DWORD nStream = 0; nStream < static_cast<DWORD>(VD_AMB_LOCAL_HIGHWAYS); ++nStream)
    {
        // Each slot takes two polled reads with three waits of 10 ms, so a stream needs at least
        // 32 x 60 ms = 1.92 s. The first time-out ends the whole dump.
        for (DWORD nTimeslot = 0; nTimeslot < DUMP_LOCAL_TIMESLOTS; ++nTimeslot)
        {
            BYTE nConnected = 0;
            BYTE nControl = 0;
            ZorRc rc = DumpReadPolled(static_cast<BYTE>(PAGE_CONNECTION_DATA + nStream),
                                      static_cast<BYTE>(nTimeslot), VD_RC_T8100_DUMP_DATA_BUSY_TIMEOUT,
                                      "VdAmbT8100::DbgDump()  CAM operation completed with busyCount=%d\n",
                                      &nConnected);
            if (rc != ZOR_S_OK)
            {
                return rc;
            }
            rc =
                DumpReadPolled(static_cast<BYTE>(PAGE_CONNECTION_CONTROL + nStream),
                               static_cast<BYTE>(nTimeslot), VD_RC_T8100_DUMP_CONTROL_BUSY_TIMEOUT,
                               "VdAmbT8100::DbgDump  CAM operation completed with busyCount=%d\n", &nControl);
            if (rc != ZOR_S_OK)
            {
                return rc;
            }
            OSA_TRACE("Hwy:%d, TS%d->TS%d (ctrl=0x%.2X)\n", (int)nStream, (int)nTimeslot, (int)nConnected,
                      (unsigned)nControl);
        }
    }
    return ZOR_S_OK;
}

// Runs a CAM command on an entry (its code for addresses below 256 given) and reads the entry back.
void VdAmbT8100::DumpReadEntry(BYTE nCmd, DWORD nAddress, BYTE* pnTs, BYTE* pnCtrlStream, WORD* pnTag)
{
    // The address port carries 8 bits, so the upper half of a large CAM has its own command code:
    // entry 300 uses address 0x2C and a code lower by 0x20.
    const BYTE nCode = nAddress < CAM_LOW_ADDRESSES ? nCmd : static_cast<BYTE>(nCmd - CAM_READ_HIGH_OFFSET);
    VdDriverLockGuard driverLock;
    (void)AmbWriteReg8(VD_AMB_ADDR_LOW_REG, static_cast<BYTE>(nAddress & 0xFF));
    (void)AmbWriteReg8(VD_AMB_ADDR_HIGH_REG, nCode);
    (void)AmbWriteReg8(VD_AMB_DATA_REG, nCode);
    *pnTs = AmbReadReg8(VD_AMB_DATA_REG);
    *pnCtrlStream = AmbReadReg8(VD_AMB_DATA_REG);
    // Successive reads of the data port deliver time slot, stream and tag in this order, and a
    // second tag byte on the larger CAM. Leaving one out would shift the meaning of the next.
    WORD nTag = AmbReadReg8(VD_AMB_DATA_REG);
    if (m_nCamSize > CAM_SIZE_SMALL)
    {
        nTag = static_cast<WORD>(nTag | (AmbReadReg8(VD_AMB_DATA_REG) << BITS_PER_BYTE));
    }
    *pnTag = nTag;
}

void VdAmbT8100::DumpCams()
{
    OSA_TRACE("VdAmbT8100[Brd:%d]::DbgDump Dumping CAMs\n", (int)BoardInstance());
    const struct
    {
        BYTE nCmd;
        const char* pszName;
    } aCams[] = {{VD_AMB_CAM_RDCO, "CAM-O"}, {VD_AMB_CAM_RDCE, "CAM-E"}, {VD_AMB_CAM_RDCL, "CAM-L"}};
    // Reads the chip itself and not the shadow tables, so the output can be compared with what
    // ReadCam returns.
    for (const auto& cam : aCams)
    {
        DWORD nUsed = 0;
        for (DWORD nAddress = 0; nAddress < m_nCamSize; ++nAddress)
        {
            BYTE nTs = 0;
            BYTE nCtrlStream = 0;
            WORD nTag = 0;
            DumpReadEntry(cam.nCmd, nAddress, &nTs, &nCtrlStream, &nTag);
            if ((nTs & ENTRY_VALID) != 0)
            {
                ++nUsed;
                OSA_TRACE("%s: nAddr=%d, nTs=%d, nCtrlStream=0x%.2X, nTag=%d\n", cam.pszName, (int)nAddress,
                          (int)(nTs & ENTRY_TIMESLOT), (unsigned)nCtrlStream, (int)nTag);
            }
        }
        OSA_TRACE("%s: coUsedAddresses=%d, coUnusedAddresses=%d\n", cam.pszName, (int)nUsed,
                  (int)(m_nCamSize - nUsed));
    }
}

void VdAmbT8100::DumpClearCamO()
{
    OSA_TRACE("VdAmbT8100::DbgDump Clearing CAM-O\n");
    // The clear command goes through the same path as a read, and the values read back are
    // dropped. The entries of m_camO in memory are not changed by this.
    for (DWORD nAddress = 0; nAddress < m_nCamSize; ++nAddress)
    {
        BYTE nTs = 0;
        BYTE nCtrlStream = 0;
        WORD nTag = 0;
        // 0xE9 below 256, 0xC9 above: the read commands' offset.
        DumpReadEntry(CAM_CLEAR_ODD, nAddress, &nTs, &nCtrlStream, &nTag);
    }
    static_assert(CAM_CLEAR_ODD - CAM_READ_HIGH_OFFSET == CAM_CLEAR_ODD_HIGH, "clear commands");
}

void VdAmbT8100::DumpFindEntry(DWORD nCmd)
{
    // The upper half unpacks as direction, highway and time slot: 0x8503 there means sink, highway
    // 5, slot 3.
    const bool bSink = (nCmd & DUMP_FIND_SINK) != 0;
    const DWORD nHighway = (nCmd >> DUMP_FIND_HIGHWAY_SHIFT) & DUMP_FIND_HIGHWAY_MASK;
    const BYTE nTs = static_cast<BYTE>((nCmd >> DUMP_FIND_TIMESLOT_SHIFT) & DUMP_FIND_TIMESLOT_MASK);
    const BYTE nCtrlStream = StreamByte(bSink ? END_SINK : END_SOURCE, nHighway);
    OSA_TRACE("VdAmbT8100::DbgDump Find Entry in CAM-x nCmd=%.8X nCtrlStream=%.2X, nHighway=%d, nTs=%d\n",
              (unsigned)nCmd, (unsigned)nCtrlStream, (int)nHighway, (int)nTs);
    const BYTE nWriteCmd = CamWriteCommand(nHighway);
    const BYTE nSearchCmd = static_cast<BYTE>(nWriteCmd + CAM_SEARCH_OFFSET);
    // The search goes to one CAM, and the entry has to be read back from that same one.
    const BYTE nReadCmd = nWriteCmd == CAM_WRITE_LOCAL ? VD_AMB_CAM_RDCL
                          : nWriteCmd == CAM_WRITE_ODD ? VD_AMB_CAM_RDCO
                                                       : VD_AMB_CAM_RDCE;
    BYTE nAddress = 0;
    BYTE nErrors = 0;
    {
        // Search and error read share one lock, so that no other access can come between the
        // search and its outcome in the error register.
        VdDriverLockGuard driverLock;
        (void)AmbWriteReg8(VD_AMB_ADDR_HIGH_REG, PAGE_CAM_TIMESLOT);
        (void)AmbWriteReg8(VD_AMB_DATA_REG, nTs);
        (void)AmbWriteReg8(VD_AMB_ADDR_HIGH_REG, PAGE_CAM_STREAM);
        (void)AmbWriteReg8(VD_AMB_DATA_REG, nCtrlStream);
        (void)AmbWriteReg8(VD_AMB_ADDR_HIGH_REG, nSearchCmd);
        (void)AmbWriteReg8(VD_AMB_DATA_REG, nSearchCmd);
        nAddress = AmbReadReg8(VD_AMB_DATA_REG);
        (void)ReadAmbReg(REG_PAGE_CONTROL, VD_AMB_SYSERR, &nErrors);
    }
    // Any error bit is taken to mean that the search found nothing.
    if (nErrors != 0)
    {
        OSA_TRACE("Could not Find Entry (nTs=%d, nCtrlStream=0x%.2X) in CAM\n", (int)nTs,
                  (unsigned)nCtrlStream);
        return;
    }
    OSA_TRACE("Found CAM Entry (nTs=%d, nCtrlStream=0x%.2X) at nAddr=%d\n", (int)nTs, (unsigned)nCtrlStream,
              (int)nAddress);
    BYTE nEntryTs = 0;
    BYTE nEntryStream = 0;
    WORD nTag = 0;
    DumpReadEntry(nReadCmd, nAddress, &nEntryTs, &nEntryStream, &nTag);
    if ((nEntryTs & ENTRY_VALID) == 0)
    {
        OSA_TRACE("Unexpected: CAM adress was not in use\n");
        return;
    }
    OSA_TRACE("CAM: nAddr=%d, nTs=%d, nCtrlStream=0x%.2X, nTag=%d\n", (int)nAddress,
              (int)(nEntryTs & ENTRY_TIMESLOT), (unsigned)nEntryStream, (int)nTag);
}

void VdAmbT8100::DumpBusStress()
{
    OSA_TRACE("VdAmb: Running hanging test\n");
    BYTE nLast = 0;
    for (DWORD nRound = 0; nRound < STRESS_ROUNDS; ++nRound)
    {
        // Without a companion device the markers are left out.
        if (m_pCompanion != nullptr)
        {
            (void)m_pCompanion->WriteReg32(STRESS_MARKER_REGISTER, STRESS_MARKER_START);
        }
        for (DWORD nRead = 0; nRead < STRESS_READS; ++nRead)
        {
            // The lock is taken anew for each of the 50 x 500 = 25,000 reads, so other threads get
            // their turn in between. The address is also set again each time, because they may
            // have changed it.
            VdDriverLockGuard driverLock;
            (void)AmbWriteReg8(VD_AMB_ADDR_HIGH_REG, STRESS_HIGH);
            (void)AmbWriteReg8(VD_AMB_ADDR_LOW_REG, STRESS_LOW);
            nLast = AmbReadReg8(VD_AMB_DATA_REG);
        }
        if (m_pCompanion != nullptr)
        {
            (void)m_pCompanion->WriteReg32(STRESS_MARKER_REGISTER, STRESS_MARKER_END);
        }
    }
    OSA_TRACE("VdAmb: Done with hanging test #(50*500). Read %.2X\n", (unsigned)nLast);
}
