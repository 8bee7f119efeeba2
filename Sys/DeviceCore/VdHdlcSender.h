// VdHdlcSender: the HDLC sender as the application sees it, whatever hosts it: the send requests,
// queued on request path 0 (one frame current at a time), the option attribute, the events and the
// sender's reasons. The host class transmits the current frame and completes it.
#pragma once

#include <ZorHdlcIoctl.h>
#include "Sys/Core/VdIrp.h"
#include "Sys/DeviceCore/VdHdlcDevice.h"

// Sender events.
constexpr LONG VD_HDLC_TX_EVENT_UNDERRUN = 1;
constexpr LONG VD_HDLC_TX_EVENT_DATA_LOST = 3;

class VdHdlcSender : public VdHdlcDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc SwReset() override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnStartVdIrp(int eIrpType, VdIrp* pIrp) override;
    // The current frame and the framer's registers are touched under the driver-wide mutex only,
    // by the request path as by the interrupt service.
    bool StartVdIrpNeedsDriverMutex() const override;

    // --- Appended operations, in slot order -------------------------------------------------
    virtual ZorRc HdlcSenderInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType,
                                 DWORD nHdlcOption, DWORD bDeviceFcs);
    virtual ZorRc SendData(VdIrp* pIrp);
    virtual ZorRc SendSS7Data(VdIrp* pIrp);
    virtual ZorRc StopRepeatData();

    DWORD m_bIsHdlcTxBusy = 0;
    DWORD m_bHdlcSenderOption = 0;

protected:
    // Aborts nothing: empties path 0, the current request included. The host's flush adds the abort.
    virtual void Flush();
    // True when the sender and its host both work.
    bool IsWorkingWithHost() const;
};
