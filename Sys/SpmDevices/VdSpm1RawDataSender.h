// VdSpm1RawDataSender: the firmware's transparent-data sender. The application's send requests
// queue on the device's path 0; the current request's block goes to the firmware in pieces no
// larger than the firmware's ping-pong buffer, the next piece each time the firmware took one.
#pragma once

#include <stdint.h>

#include "Sys/SpmDevices/VdSpmLogicalDevice.h"

struct VdIrp;

// The firmware function code of the sender.
constexpr WORD VD_SPM1_RAW_DATA_SENDER_FUNCTION = 0x0F;
// The command that asks the firmware's ping-pong buffer size, and the command of a data piece.
constexpr WORD ZORSPM1_IO_GET_BUFFER_SIZE = 0x0109;
constexpr WORD ZORSPM1_IO_SEND_DATA = 0x0102;
// The firmware took a piece; the firmware ran out of data.
constexpr WORD VD_SPM1_NOTIFY_PIECE_TAKEN = 138;
constexpr WORD VD_SPM1_NOTIFY_DATA_SENT = 139;

class VdSpm1RawDataSender : public VdSpmLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1RawDataSender();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnStartVdIrp(int eIrpType, VdIrp* pIrp) override;
    bool StartVdIrpNeedsDriverMutex() const override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    ZorRc OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask, DWORD cbMask) override;

    // Sends the init block (init octet, init word 1, the firmware's data format).
    ZorRc RawDataSenderInit(DWORD eDataFormat, DWORD nInitOctet, DWORD nInitWord1);
    // Starts the current request: its first piece goes to the firmware.
    ZorRc SendData(VdIrp* pIrp);

    WORD GetPingPongSize() const { return m_cbAllocatedPingPongBufSize; }
    const BYTE* GetNext() const { return m_pRawDataTxNext; }
    int16_t GetRemaining() const { return m_cbRawDataTxRemaining; }

private:
    // The size of the next piece of a block with cbLeft octets still to go.
    DWORD NextPieceSize(DWORD cbLeft) const;
    bool QueuePiece(DWORD nTaskRef, const BYTE* pPiece, DWORD cbPiece);
    void EndCurrentRequest();
    void Flush();

    WORD m_cbAllocatedPingPongBufSize;
    const BYTE* m_pRawDataTxNext;
    int16_t m_cbRawDataTxRemaining;
    DWORD m_bGenerateDataEvents;
    bool m_bRequestCurrent; // a send request is in execution on path 0
    DWORD m_nCurrentSerial;
};
