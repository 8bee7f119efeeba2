#include "tests/Osa/windowsce/stream/StreamFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <cardserv_test.h>
#include <devmgr.h>
#include <wince_test.h>
#include "platform/card/pcmcia/CardRegisters.h"

#include "Osa/windowsce/OsaPort.h"
#include "Osa/windowsce/OsaShellState.h"
#include "Osa/windowsce/stream/OsaStreamState.h"
#include "Osa/windowsce/stream/ZorStreamEntries.h"
#include "Sys/Driver/VdBoardClassTable.h"
#include "tests/support/TestBoard.h"

namespace
{

constexpr WCHAR kLogName[] = u"\\ZorDbg.log";

const DevMgrStreamEntries kEntries = {ZOR_Init,  ZOR_Deinit, ZOR_Open,      ZOR_Close,   ZOR_Read,
                                      ZOR_Write, ZOR_Seek,   ZOR_IOControl, ZOR_PowerUp, ZOR_PowerDown};

} // namespace

std::atomic<int> StreamBoardRoutines::ms_nIsrCalls{0};
std::atomic<int> StreamBoardRoutines::ms_nDpcCalls{0};
std::atomic<WORD> StreamBoardRoutines::ms_nDpcArgument{0};
std::atomic<std::thread::id> StreamBoardRoutines::ms_isrThread;
std::atomic<std::thread::id> StreamBoardRoutines::ms_dpcThread;

void StreamBoardRoutines::Install()
{
    ms_nIsrCalls = 0;
    ms_nDpcCalls = 0;
    ms_nDpcArgument = 0;
    // A default thread id equals that of no running thread, so a routine that has not run cannot
    // pass for one that has.
    ms_isrThread = std::thread::id();
    ms_dpcThread = std::thread::id();
    TestBoard::ResetHooks();
    TestBoard::ms_onIsr = [](TestBoard* pBoard) -> DWORD
    {
        ms_isrThread = std::this_thread::get_id();
        // The source stays pending here, so without this mask the raised line could run the
        // routine again and upset the tests that expect one call.
        OsaModifyPort8(pBoard->GetShortIoWindow().m_nAddress + ZorCard::VD_NICPC_PAGE,
                       ZorCard::kPageCardInterruptEnable, 0);
        ++ms_nIsrCalls;
        pBoard->RequestDpcForIsr(STREAM_BOARD_DPC_ARGUMENT);
        return 1;
    };
    TestBoard::ms_onDpc = [](TestBoard*, WORD nArgument)
    {
        ms_dpcThread = std::this_thread::get_id();
        ms_nDpcArgument = nArgument;
        // Counted last, so a test that sees the count rise can already read the thread and the
        // argument.
        ++ms_nDpcCalls;
    };
}

void StreamFixture::SetUp()
{
    WinceTest::ResetAll();
    WinceTest::SetMessageBoxQuiet(true);
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char dirTemplate[] = "/tmp/osa-stream-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    m_root = dirTemplate;
    WinceTest::SetCeRoot(m_root.c_str());
    ASSERT_TRUE(WinceTest::LoadRegistryFromString("[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\QNT1E1]\n"
                                                  "\"Dll\"=\"ZorDrv.dll\"\n"
                                                  "\"Prefix\"=\"ZOR\"\n"));
    CardServicesTest::Reset();
    StreamBoardRoutines::Install();
    m_pFormerClass = VdBoardClassTable::SetClassInfo(STREAM_DEFAULT_CARD_DEVICE_ID, &TestBoard::s_ClassInfo);
    g_bOsaCardReady = FALSE;
    g_nOsaOpenWaits = 0;
}

void StreamFixture::TearDown()
{
    // The driver stops first, while its board class and hooks are still in place.
    StopDriver();
    // A test that drove the entries itself may have left the driver initialised.
    if (g_pOsaCardContext != nullptr)
    {
        ZOR_Deinit(ZOR_DEVICE_CONTEXT);
    }
    VdBoardClassTable::SetClassInfo(STREAM_DEFAULT_CARD_DEVICE_ID, m_pFormerClass);
    TestBoard::ResetHooks();
    CardServicesTest::Reset();
    g_bOsaCardReady = FALSE;
    g_bOsaPowerSaver = FALSE;
    std::remove(WinceTest::HostPath(kLogName).c_str());
    // rmdir takes only an empty folder, so the log has to be deleted before it.
    rmdir(m_root.c_str());
    WinceTest::ResetAll();
}

bool StreamFixture::StartDriver()
{
    return DevMgrStartWithEntries(STREAM_DRIVER_KEY, &kEntries) != FALSE;
}

bool StreamFixture::StartDriverWithReadyCard()
{
    // The order matters: the events are waited for only after a successful start, and the ready
    // flag is read only once they have been handled.
    return StartDriver() && CardServicesTest::WaitForEvents() && g_bOsaCardReady;
}

void StreamFixture::StopDriver()
{
    DevMgrStop();
}

std::string StreamFixture::LogText() const
{
    return WinceTest::ReadFileText(kLogName);
}

std::vector<std::u16string> StreamFixture::MessageBoxTexts() const
{
    std::vector<std::u16string> texts;
    for (const WinceTest::MessageBoxRecord& box : WinceTest::MessageBoxes())
    {
        texts.push_back(box.text);
    }
    return texts;
}
