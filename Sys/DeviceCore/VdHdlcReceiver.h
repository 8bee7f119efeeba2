// VdHdlcReceiver: the HDLC receiver as the application sees it, whatever hosts it: the receive
// requests, the frame FIFO's attributes, the events, the SS7 filter word and counters. The host
// class fills the FIFO (which it allocates in OnInit and deletes) and supplies the initialisation
// and the extraction of frames.
#pragma once

#include <ZorHdlcIoctl.h>
#include "Osa/OsaMutex.h"
#include "Sys/DeviceCore/VdHdlcDevice.h"

class VdFsFifo;

// SS7 filter word bits.
constexpr DWORD VD_SS7_DROP_REPEATED_FISU = 0x01;
constexpr DWORD VD_SS7_DROP_REPEATED_SHORT_LSSU = 0x02;
constexpr DWORD VD_SS7_DROP_REPEATED_LONG_LSSU = 0x04;
constexpr DWORD VD_SS7_DROP_MSU = 0x08;
constexpr DWORD VD_SS7_DROP_FISU = 0x10;
constexpr DWORD VD_SS7_DROP_SHORT_LSSU = 0x20;
constexpr DWORD VD_SS7_DROP_LONG_LSSU = 0x40;

// Head of one record of a multi-frame read: length, sequence, status, time stamp, distance to the
// next record; the octets follow.
constexpr DWORD VD_HDLC_RECORD_HEAD_CB = 24;

// Receiver events.
constexpr LONG VD_HDLC_RX_EVENT_FRAME = 0;
constexpr LONG VD_HDLC_RX_EVENT_OVERRUN = 3;

class VdHdlcReceiver : public VdHdlcDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdHdlcReceiver();
    ~VdHdlcReceiver() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // --- Appended operations, in slot order -------------------------------------------------
    virtual ZorRc HdlcReceiverInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType,
                                   DWORD nHdlcOption, DWORD bDeviceFcs, DWORD bEventPerFrame);
    virtual ZorRc ExtractFrame(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbFrame, DWORD* pnSequence,
                               DWORD* pnStatus, BYTE* pTimeStamp);
    virtual ZorRc ExtractFrames(BYTE* pBuffer, DWORD cbBuffer, DWORD nMaxFrames, DWORD bTruncate,
                                DWORD* pcoFrames);
    virtual ZorRc Ss7SetFilter(DWORD nFilter);
    virtual ZorRc Ss7GetFilter(DWORD* pnFilter);
    virtual ZorRc Ss7GetReceiveStatus(DWORD* pcoFisu, DWORD* pcoLssu, DWORD* pcoMsu, BYTE* pStatus);

    // The next frame event is to be posted (also in the one-event-until-read mode).
    void ArmFrameEvent();
    // True when this frame posts event 0; in the one-event mode it disarms.
    bool TakeFrameEvent();

    DWORD m_nSs7Filter;
    DWORD m_nLastFisu;
    DWORD m_coFisu;
    DWORD m_coLssu;
    DWORD m_coMsu;
    DWORD m_bEventPerFrame;
    DWORD m_bFrameEventArmed;
    OsaMutex m_accessToReceiver;
    VdFsFifo* m_pHdlcDataFifo;
    DWORD m_coLostFrames;

protected:
    // The FIFO-based reads that a host with a frame FIFO shares: one frame, or packed records.
    ZorRc ExtractFrameFromFifo(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbFrame, DWORD* pnSequence,
                               DWORD* pnStatus, BYTE* pTimeStamp);
    ZorRc ExtractFramesFromFifo(BYTE* pBuffer, DWORD cbBuffer, DWORD nMaxFrames, DWORD bTruncate,
                                DWORD* pcoFrames);
};
