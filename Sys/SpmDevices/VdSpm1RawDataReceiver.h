// VdSpm1RawDataReceiver: the firmware's transparent-data receiver. The firmware delivers blocks of
// time-slot octets in data notifications; the receiver stores them with their status octet in a
// frame FIFO sized on connect by the pipe's time slots, and hands them to the application on
// request, concatenated up to a block that the firmware marked.
#pragma once

#include <stdint.h>

#include "Osa/OsaMutex.h"
#include "Sys/LogicalDevices/VdRawDataLimits.h"
#include "Sys/SpmDevices/VdSpmLogicalDevice.h"

class VdFsFifo;
struct VdRawDataReceiverSettings;

// The firmware function code of the receiver.
constexpr WORD VD_SPM1_RAW_DATA_RECEIVER_FUNCTION = 0x10;
// The firmware's data notification.
constexpr WORD VD_SPM1_NOTIFY_RAW_DATA = 135;
// The firmware enabled and disabled the data path.
constexpr WORD VD_SPM1_NOTIFY_PATH_ENABLED = 158;
constexpr WORD VD_SPM1_NOTIFY_PATH_DISABLED = 159;

class VdSpm1RawDataReceiver : public VdSpmLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1RawDataReceiver();
    ~VdSpm1RawDataReceiver() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnEnable() override;
    ZorRc OnInit() override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    ZorRc OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask, DWORD cbMask) override;
    ZorRc OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                       DWORD cbMask) override;

    // Sends the init block (init octet, the two init words, the firmware's data format).
    ZorRc RawDataReceiverInit(DWORD eDataFormat, DWORD nInitOctet, DWORD nInitWord1, DWORD nInitWord2);
    // Octets of consecutive blocks up to and including the first marked one, as far as they fit.
    ZorRc ReadData(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbOctets, DWORD* pbEndOfBlock);

    DWORD GetLostBlockCount() const { return m_coLostRawDataBlocks; }
    DWORD GetLostEventCount() const { return m_coLostEvents; }
    VdFsFifo* GetFifo() const { return m_dataFifo; }

private:
    // The attribute members, for the attribute steps both receivers share.
    VdRawDataReceiverSettings Settings();
    void StoreBlock(uint64_t nTimeStamp, DWORD nStatus, DWORD cbOctets);
    void MarkNewestBlock(DWORD nStatus);
    void ArmDataEvent();

    BYTE m_sqRawDataRxFrame[VD_RAW_DATA_RX_BLOCK_CB];
    DWORD m_coLostRawDataBlocks; // blocks the FIFO refused
    DWORD m_nRawDataBlockSequence;
    VdFsFifo* m_dataFifo;
    DWORD m_bRawDataEventArmed;
    OsaMutex m_accessToReceiver; // guards the re-arming by readers
    DWORD m_coFifoMaxFramesPerTimeslot;
    DWORD m_coFifoMaxOctetsPerTimeslot;
    DWORD m_bGenerateDataEvents;
    DWORD m_eRawDataFormat;
    DWORD m_coLostEvents; // stored blocks whose event could not be posted
};
