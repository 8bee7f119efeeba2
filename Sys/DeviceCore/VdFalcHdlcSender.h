// VdFalcHdlcSender: the framer's HDLC sender. Writes the current send request's frame into the
// framer's transmit FIFO, 32 octets per transmit-pool-ready interrupt, and completes the request
// when the framer has taken the last block, which starts the next queued frame.
#pragma once

#include "Sys/DeviceCore/VdFalcHdlcDevice.h"
#include "Sys/DeviceCore/VdHdlcSender.h"

class VdFalc;

class VdFalcHdlcSender : public VdHdlcSender, public VdFalcHdlcDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    ZorRc HdlcSenderInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType, DWORD nHdlcOption,
                         DWORD bDeviceFcs) override;
    ZorRc SendData(VdIrp* pIrp) override;

    void ServeXpr();

    const BYTE* m_pHdlcTxFrame = nullptr;
    DWORD m_cbHdlcTxFrame = 0;
    DWORD m_cbHdlcTxSent = 0;

protected:
    void Flush() override;

private:
    VdFalc* Framer() const;
    // Forgets the frame in the framer; with bReset the transmitter drops what it holds of it.
    void AbortFrame(bool bReset);
    // Ends the current request and starts the next queued one.
    void CompleteCurrent();

    DWORD m_nCurrentSerial = 0;
    bool m_bTxEnabled = false; // frames start only between an enable and a disable
};
