/*
 * Keeps the dimensions of one CT bus, a highway count and a time-slot count, in step with the
 * shared time-slot table. Start-up and attribute writes both go through Reshape, which names the
 * bus to the table by the device's instance number. Attribute ids below ZOR_ATTR_END and other
 * control codes are left to the base class. The board-connect request gets a failure code in its
 * reply, even for a known handle.
 */
#include "Sys/DeviceCore/VdCtBus.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorDriverIoctl.h>
#include "Sys/Core/VdCtBusTimeslots.h"
#include "Sys/DeviceCore/VdCtBusRc.h"

namespace
{
// ZORDRV_IO_CONNECT_BOARD: the CT bus's handle at 16, a board handle at 20; the result at 8.
constexpr DWORD CONNECT_BOARD_REQUEST_CB = 24;
constexpr DWORD CONNECT_BOARD_BOARD_OFFSET = 20;
constexpr DWORD CONNECT_BOARD_REPLY_CB = 12;
constexpr DWORD CONNECT_BOARD_RESULT_OFFSET = 8;
} // namespace

const VdClassInfo VdCtBus::s_ClassInfo = {"VdCtBus", &VdCtBus::Create, &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdCtBus::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdCtBus>(pParent);
}

// Sets the fields only; the table is not told of these counts until Reshape runs, normally from
// OnInit.
VdCtBus::VdCtBus() : m_nTimeslotsPerHighway(VD_CT_BUS_TIMESLOTS), m_nHighways(VD_CT_BUS_HIGHWAYS) {}

VdCtBus::~VdCtBus() = default;

const VdClassInfo* VdCtBus::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdCtBus::GetApiDeviceType() const
{
    return ZOR_DEVICE_CT_BUS;
}

LONG VdCtBus::GetHwDeviceType() const
{
    return VD_HW_TYPE_CT_BUS;
}

ZorRc VdCtBus::OnSyncEnable(DWORD)
{
    return ZOR_S_OK;
}

ZorRc VdCtBus::OnSyncDisable(DWORD)
{
    return ZOR_S_OK;
}

ZorRc VdCtBus::Reshape(DWORD nHighways, DWORD nTimeslots)
{
    // The table is looked up on each call and no pointer to it is kept, so its absence shows up as
    // a failure code here.
    VdCtBusTimeslots* pTable = VdCtBusTimeslots::GetCurrent();
    if (pTable == nullptr)
    {
        return VD_RC_CT_BUS_NO_TABLE;
    }
    return pTable->ReshapeCtBus(static_cast<DWORD>(GetInstance()), nHighways, nTimeslots);
}

ZorRc VdCtBus::OnInit()
{
    // The base must start first; if it fails, the table is not reshaped.
    ZorRc rc = VdHwDevice::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    return Reshape(m_nHighways, m_nTimeslotsPerHighway);
}

ZorRc VdCtBus::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    // An unknown id still fills all three outputs, as an empty read-only binary attribute, so the
    // caller never reads unset values beside the failure.
    if (nId != ZOR_ATTR_CT_BUS_TIMESLOTS && nId != ZOR_ATTR_CT_BUS_HIGHWAYS)
    {
        *pnType = ZOR_ATTR_TYPE_BINARY;
        *pnSize = 0;
        *pbReadOnly = 1;
        return VD_RC_CT_BUS_ATTR_TYPE_UNKNOWN_ID;
    }
    *pnType = ZOR_ATTR_TYPE_UINT32;
    *pnSize = sizeof(DWORD);
    *pbReadOnly = nId == ZOR_ATTR_CT_BUS_HIGHWAYS ? 1 : 0;
    return ZOR_S_OK;
}

ZorRc VdCtBus::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    *pcbReturned = 0;
    // The size is checked before the id, so a short buffer with an unknown id reports the size
    // failure. Both failures leave the returned count at 0.
    if (cbBuffer < sizeof(DWORD))
    {
        return VD_RC_CT_BUS_ATTR_GET_SMALL;
    }
    if (nId != ZOR_ATTR_CT_BUS_TIMESLOTS && nId != ZOR_ATTR_CT_BUS_HIGHWAYS)
    {
        return VD_RC_CT_BUS_ATTR_GET_UNKNOWN_ID;
    }
    DWORD nValue = nId == ZOR_ATTR_CT_BUS_TIMESLOTS ? m_nTimeslotsPerHighway : m_nHighways;
    memcpy(pBuffer, &nValue, sizeof(nValue));
    *pcbReturned = sizeof(nValue);
    return ZOR_S_OK;
}

ZorRc VdCtBus::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_CT_BUS_ATTR_SET_SMALL;
    }
    DWORD nValue = 0;
    memcpy(&nValue, pValue, sizeof(nValue));
    // Starts as the unknown-id failure, which is returned with the table untouched when neither
    // branch below matches.
    ZorRc rc = VD_RC_CT_BUS_ATTR_SET_UNKNOWN_ID;
    if (nId == ZOR_ATTR_CT_BUS_TIMESLOTS)
    {
        // Reshape takes both counts, so the unchanged one is passed along. The field follows only
        // on success: with 4 highways of 128 slots, writing 64 calls Reshape(4, 64), and a refusal
        // leaves 128 in place.
        rc = Reshape(m_nHighways, nValue);
        m_nTimeslotsPerHighway = ZOR_SUCCESS(rc) ? nValue : m_nTimeslotsPerHighway;
    }
    else if (nId == ZOR_ATTR_CT_BUS_HIGHWAYS)
    {
        rc = Reshape(nValue, m_nTimeslotsPerHighway);
        m_nHighways = ZOR_SUCCESS(rc) ? nValue : m_nHighways;
    }
    return rc;
}

LONG VdCtBus::OnIoControl(OsaIrp* pIrp)
{
    if (OsaIrpGetIoControlCode(pIrp) != ZORDRV_IO_CONNECT_BOARD)
    {
        return VdHwDevice::OnIoControl(pIrp);
    }
    return AnswerConnectBoard(pIrp);
}

LONG VdCtBus::AnswerConnectBoard(OsaIrp* pIrp)
{
    // Both lengths must match exactly, which keeps the fixed offsets below inside the buffers: the
    // handle takes bytes 20 to 23 of 24.
    if (OsaIrpGetInputBufferLength(pIrp) != CONNECT_BOARD_REQUEST_CB)
    {
        OSA_TRACE("Invalid input buffer size\n");
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    if (OsaIrpGetOutputBufferLength(pIrp) != CONNECT_BOARD_REPLY_CB)
    {
        OSA_TRACE("Invalid output buffer size\n");
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    DWORD hBoard = 0;
    memcpy(&hBoard, static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + CONNECT_BOARD_BOARD_OFFSET,
           sizeof(hBoard));
    OSA_TRACE("ZORDRV_IO_CONNECT_BOARD: hBoard = %X\n", (unsigned)hBoard);
    // Connecting a board to a CT bus is not supported: the request only checks the handle.
    ZorRc rc = GetDeviceFromHandle(hBoard) != nullptr ? VD_RC_CT_BUS_CONNECT_BOARD_FOUND
                                                      : VD_RC_CT_BUS_CONNECT_BOARD_UNKNOWN;
    // The result goes in at byte 8 of the 12-byte reply; bytes 0 to 7 are not written here,
    // although the full length is reported.
    memcpy(static_cast<BYTE*>(OsaIrpGetOutputBuffer(pIrp)) + CONNECT_BOARD_RESULT_OFFSET, &rc, sizeof(rc));
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, CONNECT_BOARD_REPLY_CB);
}
