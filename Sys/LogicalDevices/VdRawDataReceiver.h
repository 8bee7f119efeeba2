// VdRawDataReceiver: the transparent-data receiver of a host that moves time-slot octets itself.
// The host hands it received octets in data notifications; it stores them as blocks in a frame
// FIFO sized on connect by the pipe's time slots, and hands them to the application on request,
// concatenated up to a block that ends a unit.
#pragma once

#include "Osa/OsaMutex.h"
#include "Sys/LogicalDevices/VdRawData.h"
#include "Sys/LogicalDevices/VdRawDataLimits.h"

class VdFsFifo;
struct VdRawDataReceiverSettings;

// Receiver events.
constexpr LONG VD_RAW_RX_EVENT_DATA = 0;
constexpr LONG VD_RAW_RX_EVENT_OVERRUN = 1;

class VdRawDataReceiver : public VdLogicalDeviceRawData
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdRawDataReceiver();
    ~VdRawDataReceiver() override;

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
    // Code 0: octets received (pWords holds nWords octets); code 1: the host lost octets. A code 0
    // without octets carries a status in the low byte of nTaskRef for the newest stored block.
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    ZorRc OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask, DWORD cbMask) override;
    ZorRc OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                       DWORD cbMask) override;

    // --- Appended operations, in slot order -------------------------------------------------
    virtual ZorRc RawDataReceiverInit(DWORD eDataFormat, DWORD nInitOctet, DWORD nInitWord1,
                                      DWORD nInitWord2);
    // Octets of consecutive blocks up to and including the first marked one, as far as they fit.
    virtual ZorRc ReadData(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbOctets, DWORD* pbEndOfBlock);

    DWORD GetLostBlockCount() const { return m_coLostRawDataBlocks; }
    DWORD GetLostEventCount() const { return m_coLostEvents; }
    VdFsFifo* GetFifo() const { return m_dataFifo; }

private:
    // The attribute members, for the attribute steps both receivers share.
    VdRawDataReceiverSettings Settings();
    void StoreBlock(uint64_t nTimeStamp, const BYTE* pOctets, DWORD cbOctets);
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
    DWORD m_coLostEvents; // stored blocks whose event could not be posted
};
