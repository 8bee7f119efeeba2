// The request fuzzer's generator driven by a seeded random source instead of a coverage-guided
// fuzzer, for a bounded time and number of inputs: first every seed of the corpus, then random
// inputs and seeds with random changes. Nothing may be found, and every code of the table must
// have been answered. ZOR_FUZZ_SEED, ZOR_FUZZ_SECONDS and ZOR_FUZZ_INPUTS change the bounds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/reliability/FuzzCrashNote.h"
#include "tests/reliability/FuzzFindingFailure.h"
#include "tests/reliability/RequestFuzzer.h"
#include "tests/reliability/SeedCorpus.h"

namespace
{
constexpr unsigned long kDefaultSeed = 20240611;
constexpr unsigned long kDefaultSeconds = 25;
constexpr unsigned long kDefaultInputs = 200000;
constexpr unsigned long kHangSeconds = 60;
constexpr size_t kMaxRandomInput = 160;
constexpr size_t kMaxChanges = 8;

// An unset or empty variable gives the default. Base 0 lets the prefix choose the radix: "16" and
// "0x10" both give 16, while "010" gives 8. Text that does not start with a number gives 0, not
// the default.
unsigned long Knob(const char* pszName, unsigned long nDefault)
{
    const char* pszValue = std::getenv(pszName);
    return pszValue != nullptr && pszValue[0] != 0 ? std::strtoul(pszValue, nullptr, 0) : nDefault;
}

// Aborts the run, naming the input, when one input runs longer than a hang allows.
class HangWatch
{
public:
    HangWatch() : m_thread([this] { Watch(); }) {}
    ~HangWatch()
    {
        {
            // The flag is set under the mutex so that the change cannot fall between the watcher's
            // test of it and its wait, which would lose the wake-up.
            std::lock_guard<std::mutex> lock(m_lock);
            m_bStop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Begin and End bracket one input; a start time of 0 means that none is running, and Watch
    // then has nothing to measure.
    void Begin() { m_nStartedAt.store(Now()); }
    void End() { m_nStartedAt.store(0); }

private:
    // Whole seconds of the steady clock, so that a change of the wall clock can neither raise nor
    // hide a hang.
    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Wakes about once a second until the destructor sets m_bStop; wait_for releases the mutex
    // while it waits, which lets the destructor take it.
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_bStop; }))
        {
            const long long nStarted = m_nStartedAt.load();
            // The comparison is strict and in whole seconds: an input begun at second 100 is let
            // run at 160 and aborts the process at 161.
            if (nStarted != 0 && Now() - nStarted > static_cast<long long>(kHangSeconds))
            {
                std::fprintf(stderr, "hang: one input ran for more than %lu s\n", kHangSeconds);
                FuzzCrashNote::Print();
                std::abort();
            }
        }
    }

    std::atomic<long long> m_nStartedAt{0};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bStop = false;
    // Declared last because members are initialised in this order: the thread starts at once and
    // uses the mutex, the condition variable and the flags above.
    std::thread m_thread;
};

class RandomRequestRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RequestFuzzer::Options options;
        // Each kind of finding fails the test once, with its first case; the run goes on.
        m_pFuzzer = std::make_unique<RequestFuzzer>(options, FailOncePerKind(&m_findingKinds));
        ASSERT_TRUE(m_pFuzzer->Start());
    }

    void TearDown() override
    {
        // Stop comes before the summary because its unload can still report a finding. GoogleTest
        // calls TearDown even after a fatal failure in SetUp; Stop then returns at once.
        m_pFuzzer->Stop();
        std::printf("%s\n", m_pFuzzer->Summary().c_str());
    }

    void Run(const std::vector<uint8_t>& input, const std::string& name)
    {
        // The note is set before the input runs, so that the hang watch can name the input that
        // never came back.
        FuzzCrashNote::Set(name, input);
        m_watch.Begin();
        m_pFuzzer->RunInput(input.data(), input.size());
        m_watch.End();
    }

    std::unique_ptr<RequestFuzzer> m_pFuzzer;
    std::set<std::string> m_findingKinds;
    HangWatch m_watch;
};

TEST_F(RandomRequestRunTest, EverySeedOfTheCorpusIsAnswered)
{
    // LastAnswered concerns the final request of the seed, hence the check of the last row's
    // target; the closes sent after the input do not change it.
    for (const SeedInput& seed : SeedCorpusInputs())
    {
        Run(seed.bytes, seed.name);
        // The devices of a started program exist only with the firmware running (its seeds are
        // answered in FirmwareRequestRunTest).
        if (!RequestTargetOnAStartedProgram(seed.pLastRow->target))
        {
            EXPECT_TRUE(m_pFuzzer->LastAnswered()) << seed.name;
        }
    }
    EXPECT_EQ(0u, m_pFuzzer->Stats().nFindings);
}

TEST_F(RandomRequestRunTest, TheCorpusInTheTreeIsTheTablesCorpus)
{
    std::set<std::string> files;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(ZOR_SEED_CORPUS_DIR))
    {
        files.insert(entry.path().filename().string());
    }
    std::set<std::string> names;
    for (const SeedInput& seed : SeedCorpusInputs())
    {
        names.insert(seed.name);
    }
    // Comparing whole sets catches a missing file as well as one left over from a seed that no
    // longer exists.
    EXPECT_EQ(names, files) << "run WriteSeedCorpus " << ZOR_SEED_CORPUS_DIR << " on an emptied folder";
    for (const SeedInput& seed : SeedCorpusInputs())
    {
        std::ifstream file(std::string(ZOR_SEED_CORPUS_DIR) + "/" + seed.name, std::ios::binary);
        ASSERT_TRUE(file) << seed.name << " is missing: run WriteSeedCorpus " << ZOR_SEED_CORPUS_DIR;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        EXPECT_EQ(seed.bytes, bytes) << seed.name << " differs: run WriteSeedCorpus " << ZOR_SEED_CORPUS_DIR;
    }
}

TEST_F(RandomRequestRunTest, ABoundedSeededRunFindsNothingAndReachesEveryCode)
{
    const unsigned long nSeed = Knob("ZOR_FUZZ_SEED", kDefaultSeed);
    const unsigned long nSeconds = Knob("ZOR_FUZZ_SECONDS", kDefaultSeconds);
    const unsigned long nInputs = Knob("ZOR_FUZZ_INPUTS", kDefaultInputs);
    std::printf("seed %lu, at most %lu s and %lu inputs\n", nSeed, nSeconds, nInputs);
    // The numbers of mt19937 are fixed by the standard and are reduced with % below, not with a
    // library distribution. The same seed and corpus therefore give the same inputs in the same
    // order, and the time limit only decides how many are run.
    std::mt19937 random(static_cast<std::mt19937::result_type>(nSeed));
    const std::vector<SeedInput> seeds = SeedCorpusInputs();
    // Set before the corpus is replayed, so the replay uses up part of the time. The replay itself
    // is not cut short by it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);

    for (const SeedInput& seed : seeds)
    {
        Run(seed.bytes, seed.name);
    }
    for (unsigned long n = 0; n < nInputs && std::chrono::steady_clock::now() < deadline; ++n)
    {
        std::vector<uint8_t> input;
        if (random() % 2 == 0)
        {
            input.resize(1 + random() % kMaxRandomInput);
            for (uint8_t& byte : input)
            {
                byte = static_cast<uint8_t>(random());
            }
        }
        else
        {
            // A seed with a few bytes changed, inserted or cut, or another seed's requests after it.
            input = seeds[random() % seeds.size()].bytes;
            const size_t nChanges = 1 + random() % kMaxChanges;
            for (size_t nChange = 0; nChange < nChanges; ++nChange)
            {
                // The position may equal the size: 10 bytes give 0 to 10. At 10 an insertion
                // appends, while a change or a cut is skipped. Adding one also keeps the divisor
                // above zero once cuts have emptied the input.
                const size_t nAt = random() % (input.size() + 1);
                switch (random() % 4)
                {
                case 0:
                    if (nAt < input.size())
                    {
                        input[nAt] = static_cast<uint8_t>(random());
                    }
                    break;
                case 1:
                    input.insert(input.begin() + static_cast<long>(nAt), static_cast<uint8_t>(random()));
                    break;
                case 2:
                    if (nAt < input.size())
                    {
                        input.erase(input.begin() + static_cast<long>(nAt));
                    }
                    break;
                default:
                {
                    const std::vector<uint8_t>& other = seeds[random() % seeds.size()].bytes;
                    input.insert(input.end(), other.begin(), other.end());
                    break;
                }
                }
            }
        }
        Run(input, "random input " + std::to_string(n) + " of seed " + std::to_string(nSeed));
    }

    EXPECT_EQ(0u, m_pFuzzer->Stats().nFindings);
    // The codes answered during the corpus replay count too, so a short random part does not by
    // itself leave a code unreached.
    for (const RequestRow* pRow = RequestRowsBegin(); pRow != RequestRowsEnd(); ++pRow)
    {
        if (!AnsweredOnTheCard(*pRow))
        {
            continue;
        }
        EXPECT_EQ(1u, m_pFuzzer->Stats().codesAnswered.count(pRow->nCode))
            << pRow->pszName << " was never answered";
    }
}
} // namespace
