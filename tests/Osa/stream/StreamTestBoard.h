// The board of the stream tests, in the row of the default card's device id: a plug-and-play
// board whose interrupt routine masks the card interrupt (through the real port path) and
// asks for its deferred routine, recording on which thread each ran.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "VdPnpDevice.h"

class StreamTestBoard : public VdPnpDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG StartDevice(OsaDevice* pRecord, const OsaResourceList* pResources) override;
    DWORD OnIsr() override;
    void OnDpc(WORD nArgument) override;
    // Register reads run ms_onRead first (when set), then answer the register number.
    ZorRc ReadReg8(DWORD nRegister, BYTE* pnValue) override;

    // Runs inside the board's start, after the interrupt was connected (the driver not yet open).
    static std::function<void(StreamTestBoard*)> ms_afterStart;
    static std::function<void()> ms_onRead;

    // What every board of this class has seen since the last Reset.
    static void ResetRecords();
    static std::atomic<int> ms_nIsrCalls;
    static std::atomic<int> ms_nDpcCalls;
    static std::atomic<WORD> ms_nDpcArgument;
    static std::atomic<std::thread::id> ms_isrThread;
    static std::atomic<std::thread::id> ms_dpcThread;
};

// The argument that the interrupt routine hands its deferred routine.
constexpr WORD STREAM_TEST_BOARD_DPC_ARGUMENT = 7;
