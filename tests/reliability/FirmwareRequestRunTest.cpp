// The request fuzzer's generator with the firmware running on the first processor and one device
// of every kind that a started program hosts: each seed of those devices' rows reaches a device
// of its kind and is answered, and a bounded seeded run of changed seeds finds nothing and
// leaves the firmware running (started again after the inputs that stop it): each seed reaches
// its device again after it. ZOR_FUZZ_SEED and ZOR_FUZZ_SECONDS change the bounds of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <wince_test.h>

#include <ZorDriverIoctl.h>
#include "tests/reliability/FuzzChoices.h"
#include "tests/reliability/FuzzCrashNote.h"
#include "tests/reliability/FuzzFindingFailure.h"
#include "tests/reliability/RequestFuzzer.h"
#include "tests/reliability/SeedCorpus.h"

namespace
{
constexpr unsigned long kDefaultSeed = 20261219;
constexpr unsigned long kDefaultSeconds = 10;
constexpr size_t kMaxChanges = 6;

unsigned long Knob(const char* pszName, unsigned long nDefault)
{
    const char* pszValue = std::getenv(pszName);
    return pszValue != nullptr && pszValue[0] != 0 ? std::strtoul(pszValue, nullptr, 0) : nDefault;
}

// Every kind of the processor's devices: the carried firmware has each function.
bool Hosted(RequestTarget target)
{
    return RequestTargetOnAStartedProgram(target);
}

uint8_t RowIndex(DWORD nCode)
{
    return static_cast<uint8_t>(std::find_if(RequestRowsBegin(), RequestRowsEnd(),
                                             [&](const RequestRow& row) { return row.nCode == nCode; }) -
                                RequestRowsBegin());
}

bool OnAStartedProgram(const SeedInput& seed)
{
    return seed.pLastRow != nullptr && Hosted(seed.pLastRow->target);
}

class FirmwareRequestRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RequestFuzzer::Options options;
        options.bRunFirmware = true;
        m_pFuzzer = std::make_unique<RequestFuzzer>(options, FailOncePerKind(&m_findingKinds));
        ASSERT_TRUE(m_pFuzzer->Start());
        for (const SeedInput& seed : SeedCorpusInputs())
        {
            if (OnAStartedProgram(seed))
            {
                m_seeds.push_back(seed);
            }
        }
        ASSERT_FALSE(m_seeds.empty()) << "the corpus holds seeds of the started program's rows";
    }

    void TearDown() override
    {
        m_pFuzzer->Stop();
        std::printf("%s\n", m_pFuzzer->Summary().c_str());
    }

    void Run(const std::vector<uint8_t>& input, const std::string& name)
    {
        FuzzCrashNote::Set(name, input);
        m_pFuzzer->RunInput(input.data(), input.size());
    }

    // Every seed of the firmware's devices, each answered by a device of its row's kind.
    void ExpectEverySeedReachesItsKind()
    {
        for (const SeedInput& seed : m_seeds)
        {
            SCOPED_TRACE(seed.name);
            Run(seed.bytes, seed.name);
            EXPECT_TRUE(m_pFuzzer->LastAnswered());
            EXPECT_EQ(RequestTargetName(seed.pLastRow->target),
                      RequestTargetName(m_pFuzzer->LastAnsweredKind()));
        }
    }

    std::unique_ptr<RequestFuzzer> m_pFuzzer;
    std::set<std::string> m_findingKinds;
    std::vector<SeedInput> m_seeds;
};

TEST_F(FirmwareRequestRunTest, EverySeedOfTheFirmwareDevicesReachesADeviceOfItsKind)
{
    std::set<RequestTarget> hosted;
    for (int nKind = 0; nKind < static_cast<int>(RequestTarget::EveryDevice); ++nKind)
    {
        if (Hosted(static_cast<RequestTarget>(nKind)))
        {
            hosted.insert(static_cast<RequestTarget>(nKind));
        }
    }
    EXPECT_EQ(hosted, m_pFuzzer->FirmwareDeviceKinds()) << "the session makes a device of each hosted kind";
    ExpectEverySeedReachesItsKind();
    EXPECT_EQ(0u, m_pFuzzer->Stats().nFindings);
    EXPECT_EQ(0u, m_pFuzzer->Stats().nFirmwareViolations);
}

// An input that creates a queue and opens an object of the tree with it (the session's board is
// out of reach, so the open goes to each live object in turn): the object holds the queue, which
// refuses its close until the object is closed; after the input nothing of it is left open.
TEST_F(FirmwareRequestRunTest, AQueueThatAnInputGaveToAnObjectOfTheTreeIsClosedAfterTheInput)
{
    using namespace FuzzChoices;
    constexpr uint8_t kQueueRecords = 16;
    constexpr uint8_t kWordOf16 = 16 / 4;
    constexpr uint8_t kWordOf20 = 20 / 4;
    // The tree, the firmware's devices and the queue are fewer: each is the open's object once.
    constexpr unsigned kMoreThanTheLiveObjects = 64;
    for (unsigned nObject = 0; nObject < kMoreThanTheLiveObjects; ++nObject)
    {
        const std::vector<uint8_t> input = {
            RowIndex(ZORDRV_IO_CREATE_EVENT_QUEUE), kSizeExact, kSizeExact, 2, kWordOf16, kValueSmall,
            kQueueRecords, kWordOf20, kValueAllOnes,
            // The open's object (the nObject-th live one: there is no board), then the new queue.
            RowIndex(ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX), kSizeExact, kSizeExact, 0, kHandleOfKind,
            static_cast<uint8_t>(nObject), kHandleOfKind, 0};
        const DWORD nHandlesBefore = WinceTest::OpenHandleCount();
        Run(input, "queue given to live object " + std::to_string(nObject));
        ASSERT_EQ(nHandlesBefore, WinceTest::OpenHandleCount())
            << "live object " << nObject << ": " << WinceTest::OpenHandleKinds();
    }
    EXPECT_EQ(0u, m_pFuzzer->Stats().nFindings);
}

TEST_F(FirmwareRequestRunTest, ABoundedSeededRunFindsNothingAndAnswersEveryRowOnItsKind)
{
    const unsigned long nSeed = Knob("ZOR_FUZZ_SEED", kDefaultSeed);
    const unsigned long nSeconds = Knob("ZOR_FUZZ_SECONDS", kDefaultSeconds);
    std::printf("seed %lu, at most %lu s\n", nSeed, nSeconds);
    std::mt19937 random(static_cast<std::mt19937::result_type>(nSeed));
    const std::vector<SeedInput> all = SeedCorpusInputs();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    for (unsigned long n = 0; std::chrono::steady_clock::now() < deadline; ++n)
    {
        // A seed of the firmware's devices with a few bytes changed, or any seed's requests after it.
        std::vector<uint8_t> input = m_seeds[random() % m_seeds.size()].bytes;
        const size_t nChanges = random() % (kMaxChanges + 1);
        for (size_t nChange = 0; nChange < nChanges; ++nChange)
        {
            const size_t nAt = random() % (input.size() + 1);
            if (random() % 4 == 0)
            {
                const std::vector<uint8_t>& other = all[random() % all.size()].bytes;
                input.insert(input.end(), other.begin(), other.end());
            }
            else if (nAt < input.size())
            {
                input[nAt] = static_cast<uint8_t>(random());
            }
        }
        Run(input, "random input " + std::to_string(n) + " of seed " + std::to_string(nSeed));
    }
    EXPECT_EQ(0u, m_pFuzzer->Stats().nFindings);
    // Whatever the inputs stopped, the firmware and its devices were made again.
    ExpectEverySeedReachesItsKind();
}
} // namespace
