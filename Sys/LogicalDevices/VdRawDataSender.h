// VdRawDataSender: the transparent-data sender of a host that moves time-slot octets itself. The
// application's send requests queue on the device's path 0; the current request's octets pass
// through a byte ring, and the host takes them in packets of whole time-slot units (one octet per
// time slot of the pipe), one packet at the start of each request and one after each it took.
#pragma once

#include "Sys/LogicalDevices/VdRawData.h"
#include "Sys/LogicalDevices/VdRawDataLimits.h"

class VdRingBuf;

// Sender events.
constexpr LONG VD_RAW_TX_EVENT_SENT = 0;     // the host ran out of data
constexpr LONG VD_RAW_TX_EVENT_DEPLETED = 1; // a request's octets were all taken
// Reasons of the sender beyond the common ones.
constexpr ZorRc VD_RAW_TX_REASON_QUEUE_FULL = 29;
constexpr ZorRc VD_RAW_TX_REASON_TOO_LONG = 30;

class VdRawDataSender : public VdLogicalDeviceRawData
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdRawDataSender();
    ~VdRawDataSender() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnEnable() override;
    ZorRc OnStartVdIrp(int eIrpType, VdIrp* pIrp) override;
    bool StartVdIrpNeedsDriverMutex() const override;
    // Code 1: the host took a packet; code 4: the host ran out of data.
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    ZorRc OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask, DWORD cbMask) override;
    ZorRc OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                       DWORD cbMask) override;

    // --- Appended operations, in slot order -------------------------------------------------
    virtual ZorRc RawDataSenderInit(DWORD eDataFormat, DWORD nInitOctet, DWORD nInitWord1);
    virtual ZorRc SendData(VdIrp* pIrp);

    DWORD GetTimeslotCount() const { return m_cbTimeSlots; }
    DWORD GetPacketSize() const { return m_cbRawDataTxBuffer; }
    DWORD GetRemaining() const { return m_cbRawDataTxRemaining; }
    const BYTE* GetNext() const { return m_pRawDataTxNext; }
    VdRingBuf* GetRing() const { return m_ringbuf; }

private:
    // Hands the next packet of whole units from the ring to the host; false when the host refused
    // it. *pcbHanded is 0 when the ring held less than one unit.
    bool HandNextPacket(DWORD nTaskRef, DWORD* pcbHanded);
    void EndCurrentRequest();
    void Flush();
    void FreeBuffers();

    DWORD m_cbRawDataTxBuffer;
    const BYTE* m_pRawDataTxNext;
    DWORD m_cbRawDataTxRemaining;
    DWORD m_cbTimeSlots;
    DWORD m_bGenerateDataEvents;
    VdRingBuf* m_ringbuf;
    BYTE* m_data;
    bool m_bRequestCurrent; // a send request is in execution on path 0
    DWORD m_nCurrentSerial;
};
