// VdLogicalDevice: the base of every function that runs on a hardware device rather than on a
// chip of its own (HDLC, signalling-bit access, the signal-processor functions). The hardware
// device that runs it is its host and its parent: the host creates it, connects it, passes its
// notifications to it and is told when it closes. A logical device deletes itself when it closes.
#pragma once

#include "Sys/Core/VdDevice.h"

class VdHwDevice;

// eInterface of OnConnect and OnDisconnect.
constexpr LONG VD_LOGICAL_INTERFACE_INPUT = 0;  // the pipe feeds the device
constexpr LONG VD_LOGICAL_INTERFACE_OUTPUT = 1; // the device feeds the pipe

class VdLogicalDevice : public VdDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdLogicalDevice();
    // A device deleted without a close (for example after a failed open) still tells its host.
    ~VdLogicalDevice() override;

    const VdClassInfo* GetClassInfo() const override;
    // Tells the host, runs the base close and deletes the device.
    ZorRc OnClose() override;

    // --- Appended operations, in slot order -------------------------------------------------
    // The host's notification: a signal processor passes a firmware notification (code, the
    // device's processor handle, task reference, time stamp, data words); a framer its interrupt
    // status bits as the code and zeros elsewhere.
    /* 1 */ virtual ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                         const WORD* pWords, DWORD nWords, LONG hDspDevHandle,
                                         DWORD bOddByte);
    /* 2 */ virtual ZorRc OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                    DWORD cbMask);
    /* 3 */ virtual ZorRc OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                       DWORD cbMask);

    // The host: the parent as a hardware device, or null.
    VdHwDevice* GetHostDevice() const;

    LONG m_nInConnectPoint;  // the host processor's input connect point (0..31), -1 when none
    LONG m_nOutConnectPoint; // the host processor's output connect point (0..31), -1 when none
    DWORD m_nEventCode;      // the code with which notifications are posted as events
    LONG m_iLocalDevId;      // the device's handle on its host processor, -1 until set

private:
    // Tells the host once that this device goes away.
    void DetachFromHost();

    bool m_bHostTold;
};
