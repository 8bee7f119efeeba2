/*
 * Lets a test watch a board being started, interrupted and read, through static hooks and records.
 * Starting runs the ordinary plug-and-play start and then the test's hook; the interrupt routine
 * masks the card interrupt, counts the call and requests the deferred routine, which stores the
 * argument handed to it. All instances share these members, so ResetRecords has to come between
 * tests, or one test's hooks and counts reach the next.
 */
#include "StreamTestBoard.h"

#include <CardRegisters.h>

#include "OsaPort.h"
#include "ZorDeviceTypes.h"

const VdClassInfo StreamTestBoard::s_ClassInfo = {"StreamTestBoard", &StreamTestBoard::Create,
                                                  &VdPnpDevice::s_ClassInfo, 0};
std::function<void(StreamTestBoard*)> StreamTestBoard::ms_afterStart;
std::function<void()> StreamTestBoard::ms_onRead;
std::atomic<int> StreamTestBoard::ms_nIsrCalls{0};
std::atomic<int> StreamTestBoard::ms_nDpcCalls{0};
std::atomic<WORD> StreamTestBoard::ms_nDpcArgument{0};
std::atomic<std::thread::id> StreamTestBoard::ms_isrThread;
std::atomic<std::thread::id> StreamTestBoard::ms_dpcThread;

VdDevice* StreamTestBoard::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<StreamTestBoard>(pParent);
}

const VdClassInfo* StreamTestBoard::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG StreamTestBoard::GetApiDeviceType() const
{
    return ZOR_DEVICE_BRAK_PCMCIA;
}

LONG StreamTestBoard::StartDevice(OsaDevice* pRecord, const OsaResourceList* pResources)
{
    const LONG nResult = VdPnpDevice::StartDevice(pRecord, pResources);
    if (nResult == 0 && ms_afterStart)
    {
        ms_afterStart(this);
    }
    return nResult;
}

DWORD StreamTestBoard::OnIsr()
{
    ms_isrThread = std::this_thread::get_id();
    // Mask the card interrupt, as a board does before its deferred work.
    OsaModifyPort8(GetShortIoWindow().m_nAddress + ZorCard::VD_NICPC_PAGE,
                   ZorCard::kPageCardInterruptEnable, 0);
    ++ms_nIsrCalls;
    RequestDpcForIsr(STREAM_TEST_BOARD_DPC_ARGUMENT);
    return 1;
}

void StreamTestBoard::OnDpc(WORD nArgument)
{
    ms_dpcThread = std::this_thread::get_id();
    // Stored before the count rises, so a test that waits on ms_nDpcCalls finds the thread and the
    // argument already in place.
    ms_nDpcArgument = nArgument;
    ++ms_nDpcCalls;
}

ZorRc StreamTestBoard::ReadReg8(DWORD nRegister, BYTE* pnValue)
{
    if (ms_onRead)
    {
        ms_onRead();
    }
    *pnValue = static_cast<BYTE>(nRegister);
    return ZOR_S_OK;
}

void StreamTestBoard::ResetRecords()
{
    // The hooks are not atomic, so no board may be using them now.
    ms_onRead = nullptr;
    ms_afterStart = nullptr;
    ms_nIsrCalls = 0;
    ms_nDpcCalls = 0;
    ms_nDpcArgument = 0;
    ms_isrThread = std::thread::id();
    ms_dpcThread = std::thread::id();
}
