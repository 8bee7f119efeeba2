// The carried firmware on the simulated standard card's processor, through the library: each
// image of the processor's type is loaded by the driver through the bootstrap kernel and started
// at its entry, and the processor then runs as that firmware and answers the driver's requests.
// What is not firmware of the processor's type starts nothing: the driver's start dialogue times
// out, as on a processor that runs garbage.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include <wince_test.h>
#include <zor_machine.h>
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspSystemCommands.h"
#include "library/DspImage/ZorLibDspImageBuilder.h"
#include "library/DspImage/ZorLibDspImageFormat.h"
#include "library/DspImage/ZorLibDspSpmCatalog.h"
#include "library/ZorDspRc.h"
#include "platform/card/dsp/DspChip.h"
#include "platform/card/dsp/DspFirmwareFormat.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/pcmcia/SimCard.h"
#include "tests/integration/DspCardRunner.h"
#include "tests/integration/StdCardSession.h"

namespace
{
namespace Fw = ZorCard::DspFirmwareFormat;
using Recognition = ZorCard::DspLoadedProgram::Recognition;

constexpr int32_t kEventSourceId = 14;
constexpr uint32_t kStandardDspType = ZOR_DSP_TYPE_C548_C549;
// Long enough that no wait of the driver runs out in real time before the card answers it.
constexpr DWORD kWaitGraceMs = 600000;

class DspFirmwareEndToEndTest : public StdCardSession
{
protected:
    void SetUp() override
    {
        StdCardSession::SetUp();
        ASSERT_EQ(0, ZorDrvConnectLib());
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, kEventSourceId,
                                              ZOR_HANDLE_NONE, &m_hBoard));
        ASSERT_EQ(0, ZorDrvEnable(m_hBoard, 0, 0));
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_DSP, 0, kEventSourceId, ZOR_HANDLE_NONE,
                                              &m_hDsp));
        m_pDsp = ZorMachine::Dsp(0);
        m_pProgram = ZorMachine::DspProgram(0);
        ASSERT_NE(nullptr, m_pDsp);
        ASSERT_NE(nullptr, m_pProgram);
        // The kernel's time virtual too: a wait the card cannot end runs out without real waiting.
        WinceTest::UseVirtualTime(true);
        WinceTest::SetWaitGrace(kWaitGraceMs);
    }

    void TearDown() override
    {
        WinceTest::SetWaitGrace(0);
        WinceTest::UseVirtualTime(false);
        EXPECT_EQ(0, ZorDrvClose(m_hDsp));
        EXPECT_EQ(0, ZorDrvClose(m_hBoard));
        EXPECT_EQ(0, ZorDrvReleaseLib());
        StdCardSession::TearDown();
    }

    // The library call with the card running (DspCardRunner) for the processor.
    ZOR_RESULT WithCardRunning(const std::function<ZOR_RESULT()>& fnCall)
    {
        DspCardRunner runner;
        runner.Watch(m_pDsp, m_pProgram);
        return runner.Run(fnCall);
    }

    uint32_t DspState()
    {
        uint32_t nState = 0;
        EXPECT_EQ(0, ZorDrvGetState(m_hDsp, &nState));
        return nState;
    }

    // The processor runs the firmware of the selector for its type, entered at nEntry, and the
    // firmware answers a request of the driver's (the board-support initialisation).
    void ExpectRunsFirmware(uint32_t nSelector, uint32_t nEntry)
    {
        EXPECT_EQ(static_cast<uint32_t>(ZOR_DEVICE_WORKING), DspState());
        EXPECT_EQ(ZorCard::DspCoreState::Running, m_pDsp->State());
        EXPECT_EQ(nEntry, m_pDsp->RunAddress());
        ASSERT_EQ(Recognition::Firmware, m_pProgram->LastRecognition());
        EXPECT_EQ(nSelector, m_pProgram->Identity().nSelector);
        EXPECT_EQ(kStandardDspType, m_pProgram->Identity().nDspType);
        ZorCard::DspFirmware& firmware = m_pProgram->Firmware();
        EXPECT_TRUE(firmware.IsStarted()) << "the start dialogue was answered";
        EXPECT_TRUE(firmware.TimerRunning());
        const uint32_t nBspInits = firmware.BspInits();
        EXPECT_EQ(0, WithCardRunning([&] { return ZorDrvDbgDump(m_hDsp, VD_DSP_DUMP_INIT_BSP); }));
        EXPECT_EQ(nBspInits + 1, firmware.BspInits());
        EXPECT_TRUE(firmware.Violations().empty()) << firmware.Violations().front();
    }

    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hDsp = ZOR_HANDLE_NONE;
    ZorCard::DspChip* m_pDsp = nullptr;
    ZorCard::DspLoadedProgram* m_pProgram = nullptr;
};

TEST_F(DspFirmwareEndToEndTest, EveryCarriedFirmwareOfTheProcessorsTypeRunsAsItself)
{
    uint32_t nRuns = 0;
    for (const ZorLibDspSpmEntry& entry : ZOR_LIB_DSP_SPM_CATALOG)
    {
        if (entry.m_nDspType != kStandardDspType)
        {
            continue;
        }
        SCOPED_TRACE("selector " + std::to_string(entry.m_nSelector));
        const uint32_t nEntries = m_pProgram->Entries();
        ASSERT_EQ(0, WithCardRunning([&] { return ZorDspRunSpm(m_hDsp, entry.m_nSelector); }));
        EXPECT_EQ(nEntries + 1, m_pProgram->Entries()) << "entered once";
        ExpectRunsFirmware(entry.m_nSelector, entry.m_nEntry);
        ++nRuns;
    }
    EXPECT_EQ(ZOR_LIB_DSP_SPM_SELECTORS, nRuns)
        << "the standard card's processor has firmware of each selector";
}

// A command-stream image of the content words, in blocks the kernel takes.
std::vector<uint16_t> CommandStream(uint32_t nAddress, const std::vector<uint16_t>& words)
{
    std::vector<uint16_t> image(words.size() * 2 + 64 * ZOR_DSP_STREAM_BLOCK_FRAME_PAIRS * 2);
    ZorLibDspImageBuilder builder(image.data(), static_cast<uint32_t>(image.size()));
    for (uint32_t i = 0; i < words.size(); i += ZOR_DSP_STREAM_BLOCK_MAX_WORDS)
    {
        const uint32_t nWords = std::min<uint32_t>(ZOR_DSP_STREAM_BLOCK_MAX_WORDS, words.size() - i);
        EXPECT_EQ(0, builder.AppendCommandBlock(0, nAddress + i, &words[i], nWords, ZOR_DSP_LOADER_COMMAND));
    }
    image.resize(builder.WordCount());
    return image;
}

std::vector<uint16_t> FirmwareContent(const Fw::Identity& identity)
{
    std::vector<uint16_t> words(identity.nLength);
    for (uint32_t i = 0; i < identity.nLength; ++i)
    {
        words[i] = Fw::ContentWord(identity, i);
    }
    return words;
}

// What the processor cannot run as firmware of its type: loaded and entered, it answers nothing.
TEST_F(DspFirmwareEndToEndTest, ImagesThatAreNotFirmwareOfTheTypeStartNothing)
{
    struct Case
    {
        const char* pszName;
        Fw::Identity identity;
        uint32_t nChangedWord; // content word changed after the build (beyond the run: none)
        Recognition eRecognition;
    };
    const Case aCases[] = {
        {"firmware of the C54CST",
         {0, ZOR_DSP_TYPE_C54CST, Fw::Addressing::Word, 0x2000, 600, 40},
         600,
         Recognition::OtherDspType},
        {"firmware with one word changed",
         {0, kStandardDspType, Fw::Addressing::Word, 0x2000, 600, 40},
         300,
         Recognition::NotFirmware},
        {"firmware header changed",
         {0, kStandardDspType, Fw::Addressing::Word, 0x2000, 600, 40},
         43,
         Recognition::NotFirmware},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::vector<uint16_t> words = FirmwareContent(c.identity);
        if (c.nChangedWord < words.size())
        {
            words[c.nChangedWord] ^= 0x0040;
        }
        std::vector<uint16_t> image = CommandStream(c.identity.nFirst, words);
        const ZOR_RESULT rc = WithCardRunning(
            [&]
            {
                return ZorDspRunImage(m_hDsp, image.data(), static_cast<uint16_t>(image.size()),
                                      Fw::EntryOf(c.identity));
            });
        EXPECT_EQ(VD_RC_DSP_C54X_CALL_TIMEOUT, static_cast<ZorRc>(rc));
        EXPECT_EQ(c.eRecognition, m_pProgram->LastRecognition());
        EXPECT_FALSE(m_pProgram->RunsFirmware());
        EXPECT_NE(static_cast<uint32_t>(ZOR_DEVICE_WORKING), DspState()) << "disabled after the failed start";
    }
    // A selector outside the table, after the type query: nothing loaded.
    const uint32_t nEntries = m_pProgram->Entries();
    EXPECT_EQ(ZOR_RC_DSP_SPM_BAD_SELECTOR,
              WithCardRunning([&] { return ZorDspRunSpm(m_hDsp, ZOR_LIB_DSP_SPM_SELECTORS); }));
    EXPECT_EQ(nEntries, m_pProgram->Entries());

    // The carried firmware runs again after the failed starts.
    ASSERT_EQ(0, WithCardRunning([&] { return ZorDspRunSpm(m_hDsp, ZOR_DSP_SPM_ZORSPM2); }));
    for (const ZorLibDspSpmEntry& entry : ZOR_LIB_DSP_SPM_CATALOG)
    {
        if (entry.m_nSelector == ZOR_DSP_SPM_ZORSPM2 && entry.m_nDspType == kStandardDspType)
        {
            ExpectRunsFirmware(entry.m_nSelector, entry.m_nEntry);
        }
    }
}
} // namespace
