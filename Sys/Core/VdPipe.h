// VdPipe: a time-slot path between two hardware devices (device type -2). End 0 is the from end
// (its device delivers the data), end 1 the to end (its device takes it). Each end names its
// device by handle, a highway of that device and a time-slot mask. Ends get connected through
// the devices' ConnectPipe; with auto-enable on, every connected end enables the pipe. When the
// two ends lie on different boards the pipe crosses a CT bus and holds CT-bus time slots.
// The root device is the parent of every pipe; a pipe deletes itself when it is closed.
#pragma once

#include "Sys/Core/VdDevice.h"
#include "Sys/Core/VdHwDevice.h"

// Attributes of a pipe beyond the common ones.
enum ZorPipeAttribute
{
    ZOR_ATTR_PIPE_CAPACITY = 8,    // kbit/s
    ZOR_ATTR_PIPE_FROM_DEVICE = 9, // handle of the device at end 0, -1 when free
    ZOR_ATTR_PIPE_TO_DEVICE = 10,  // handle of the device at end 1, -1 when free
    ZOR_ATTR_PIPE_FROM_HIGHWAY = 11,
    ZOR_ATTR_PIPE_TO_HIGHWAY = 12,
    ZOR_ATTR_PIPE_FROM_MASK = 13,         // 512 bytes
    ZOR_ATTR_PIPE_TO_MASK = 14,           // 512 bytes
    ZOR_ATTR_PIPE_CT_BUS_POINTS = 17,     // number of CT-bus time slots held
    ZOR_ATTR_PIPE_CT_BUS_POINT_LIST = 18, // 12 bytes per CT-bus time slot
    ZOR_ATTR_PIPE_AUTO_ENABLE = 19        // writable boolean
};

struct PipeEnd
{
    DWORD m_hDevice; // VD_NO_HANDLE while the end is free
    LONG m_nHighway;
    VdTimeslotMaskT m_abMask; // every bit one 8 kbit/s sub-channel
    DWORD m_cbMask;           // bytes given when the end was connected
};

class VdPipe : public VdDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdPipe();
    ~VdPipe() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    // Disconnects both ends, closes and deletes the pipe.
    ZorRc OnClose() override;
    // Enables (disables) the time slots on both end devices: the first failing end's code.
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;

    void SetCapacity(LONG nKbps) { m_nCapacity = nKbps; }
    LONG GetCapacity() const { return m_nCapacity; }
    bool IsAutoEnable() const { return m_bAutoEnableWhenConnected != 0; }
    static DWORD OtherEnd(DWORD nEnd) { return VD_PIPE_END_TO - nEnd; }

    // The object that the end's handle names, or null (also for an end number above 1).
    VdDevice* GetEndDevice(DWORD nEnd);
    VdHwDevice* GetEndHwDevice(DWORD nEnd);
    bool IsEndConnected(DWORD nEnd) { return GetEndDevice(nEnd) != nullptr; }
    DWORD GetEndHandle(DWORD nEnd) const;
    LONG GetEndHighway(DWORD nEnd) const;
    DWORD GetEndMaskLength(DWORD nEnd) const;
    // Copies the first min(cbOut, 512) bytes of the end's mask.
    void GetEndMask(DWORD nEnd, DWORD cbOut, BYTE* pOut) const;
    // The end's whole 512-byte mask.
    const BYTE* GetEndMaskBytes(DWORD nEnd) const;

    // Called by the device's RegisterPipeConnection under its pipe mutex. A failed
    // cross-connection leaves the end free.
    ZorRc ConnectEnd(VdHwDevice* pDevice, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask);
    // Undoes the cross-connection, has the end's device forget the end, and frees the end.
    ZorRc DisconnectEnd(DWORD nEnd);
    // Frees the end without telling its device.
    void ClearEnd(DWORD nEnd);

    // The CT-bus part of connecting and disconnecting the second end.
    ZorRc CrossConnects();
    ZorRc UndoCrossConnects();

private:
    ZorRc SetEnableOnEnds(bool bEnable);
    ZorRc GetCtBusPointCount(DWORD* pnCount);
    ZorRc GetPointList(void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned);

    PipeEnd m_aEnds[VD_PIPE_END_COUNT];
    LONG m_nCapacity;
    DWORD m_bAutoEnableWhenConnected;
};
