// VdSpm1HdlcSender: the HDLC sender on a signal processor. The firmware's HDLC function sends the
// flags and inserts the zero bits on the pipe's time slots; the device feeds it the current send
// request's frame in pieces no larger than one of the firmware's ping-pong buffers, the next piece
// each time the firmware reports a piece taken. A repeated frame goes whole and is sent until it
// is stopped; a signal unit goes whole with its header octets and their FCS behind its data. The
// frame's FCS is the device's to append when the init asks for it.
#pragma once

#include <stdint.h>

#include "Sys/DeviceCore/VdHdlcSender.h"
#include "Sys/SpmDevices/VdSpmFunctionCommands.h"

// The firmware function code of the sender.
constexpr WORD VD_SPM1_HDLC_SENDER_FUNCTION = 0x02;

// Firmware commands and notifications of the sender.
constexpr WORD ZORSPM1_IO_HDLC_SENDER_GET_PINGPONG_SIZE = 0x0109;
constexpr WORD ZORSPM1_IO_HDLC_SENDER_SEND_DATA = 0x0102;
constexpr WORD ZORSPM1_IO_HDLC_SENDER_REPEAT_DATA = 0x010D;
constexpr WORD ZORSPM1_IO_HDLC_SENDER_SS7_MSU = 0x010F;
constexpr WORD ZORSPM1_NOTIFY_HDLC_SENDER_PIECE_TAKEN = 138;
constexpr WORD ZORSPM1_NOTIFY_HDLC_SENDER_BUF_UNDERRUN = 139;
constexpr WORD ZORSPM1_NOTIFY_HDLC_SENDER_REPEAT_STOPPED = 141;
constexpr WORD ZORSPM1_NOTIFY_HDLC_SENDER_SHORT_FRAME = 157;

class VdSpm1HdlcSender : public VdHdlcSender
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1HdlcSender();

    const VdClassInfo* GetClassInfo() const override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc SwReset() override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    ZorRc OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask, DWORD cbMask) override;
    ZorRc OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                       DWORD cbMask) override;
    ZorRc HdlcSenderInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType, DWORD nHdlcOption,
                         DWORD bDeviceFcs) override;
    ZorRc SendData(VdIrp* pIrp) override;
    ZorRc SendSS7Data(VdIrp* pIrp) override;
    ZorRc StopRepeatData() override;

    WORD m_cbAllocatedPingPongBufSize;
    WORD m_bDeviceFcs;
    DWORD m_nInterFrameTimeFill;
    DWORD m_eFcsType;
    const BYTE* m_pHdlcTxNext;
    int16_t m_cbHdlcTxRemaining;
    BYTE m_abSs7Trailer[8];
    WORD m_cbSs7Trailer;
    DWORD m_bHdlcTxFirmwareOption;
    // The tag of the current request, which the sender's events carry.
    LONG m_nRequestTag;

protected:
    // Empties path 0 and forgets the frame under way.
    void Flush() override;

private:
    // The octets of a frame or signal unit of cbData data octets once the device has appended
    // what it appends; 0 when there is no data.
    DWORD FrameOctets(DWORD cbData) const;
    DWORD UnitOctets(DWORD cbData) const;
    // The checks of a signal unit against the ping-pong buffer and of anything against the
    // request's data area; 0 when it may go.
    ZorRc CheckUnitFitsBuffer(DWORD cbData, ZorRc rcRefused) const;
    LONG QueueRequest(OsaIrp* pIrp, DWORD nCode, DWORD cbData, DWORD nTag, DWORD nAddress, DWORD nWord1);
    LONG OnSendRequest(OsaIrp* pIrp, DWORD nCode);
    // The checks of a send or repeat request as it starts, with the device's FCS appended.
    ZorRc PrepareFrame(VdIrp* pIrp, WORD* pnFirmwareCode, DWORD* pcbFrame);
    ZorRc PrepareUnit(VdIrp* pIrp, DWORD* pcbUnit, DWORD* pbPad);
    void AppendFcs(BYTE* pData, DWORD* pcbData) const;
    // The size of the next piece of a frame with cbLeft octets still to go.
    DWORD NextPieceSize(DWORD cbLeft) const;
    ZorRc QueueOnHost(WORD nFirmwareCode, DWORD nTaskRef, const BYTE* pData, DWORD cbData, DWORD bEndFlag);
    // Starts the request with its first piece to the firmware; a refused one ends at once with event 3.
    ZorRc Begin(VdIrp* pIrp, WORD nFirmwareCode, const BYTE* pData, DWORD cbPiece, DWORD bEndFlag);
    void Refuse(DWORD nTag, DWORD nSerial, ZorRc rc);
    void ForgetFrame();
    void EndCurrentRequest();
    void OnPieceTaken(DWORD nTaskRef);

    VdSpmFunctionCommands m_commands;
    DWORD m_nCurrentSerial; // the request with the firmware; 0: none
    DWORD m_nCurrentCode;
};
