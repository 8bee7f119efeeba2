// The machine file: each key sets its part of the description, and a bad line is refused
// with a message that names the line and the key.
#include <gtest/gtest.h>

#include "platform/machine/core/MachineFile.h"

namespace
{
using ZorMachine::LineWiring;
using ZorMachine::MachineConfig;
using ZorMachine::MachineFile;

TEST(MachineFileTest, EmptyTextKeepsTheDefaultMachine)
{
    MachineConfig config;
    std::string error;
    // Both comment signs, an empty line and a line of blanks are accepted, and none of them counts
    // as a setting. The values below are therefore the ones a default MachineConfig starts with.
    ASSERT_TRUE(MachineFile::Parse("; nothing but a comment\n\n   \n# and another\n", &config, &error));
    EXPECT_EQ("QKB-1012", config.partNumber);
    EXPECT_EQ(LineWiring::Crossed, config.wiring);
    EXPECT_EQ(ZorMachine::ClockMode::RealTime, config.clock);
    EXPECT_EQ("QKM-1021-1-1.0", config.accessory);
    EXPECT_TRUE(config.bLoadDriverOnInsertion);
}

TEST(MachineFileTest, EveryKeySetsItsPart)
{
    MachineConfig config;
    std::string error;
    // The lines also cover the syntax: blanks around the equals sign are optional, as
    // serial-number shows, and a value keeps its inner blanks and comma, as user-string shows. The
    // fault key may stand on several lines, each adding one fault, whereas a second card line is
    // refused (see kBadFiles).
    ASSERT_TRUE(MachineFile::Parse("card = QKB-1060\n"
                                   "serial-number=B2MX10600000042\n"
                                   "firmware-build = 3.1\n"
                                   "cis-revision = 1.4\n"
                                   "user-string = Rack 9, slot 2\n"
                                   "accessory = QKM-1074-1-1.0-P1\n"
                                   "lines = looped\n"
                                   "clock = virtual\n"
                                   "fault = dsp1-core-dead\n"
                                   "fault = dsp0-kernel-silent\n"
                                   "fault = card-gone\n"
                                   "fault = card-absent\n"
                                   "fault = dsp1-host-interrupt-stuck\n"
                                   "removal-at-ms = 250\n"
                                   "reinsertion-after-ms = 40\n",
                                   &config, &error))
        << error;
    EXPECT_EQ("QKB-1060", config.partNumber);
    EXPECT_EQ("B2MX10600000042", config.serialNumber);
    EXPECT_EQ("3.1", config.firmwareBuild);
    EXPECT_EQ("1.4", config.cisRevision);
    EXPECT_EQ("Rack 9, slot 2", config.userString);
    EXPECT_EQ("QKM-1074-1-1.0-P1", config.accessory);
    EXPECT_EQ(LineWiring::Looped, config.wiring);
    EXPECT_EQ(ZorMachine::ClockMode::Virtual, config.clock);
    // The digit in the fault's name is the index into the array: dsp1-core-dead sets element 1 and
    // must leave element 0 alone. The neighbours are checked for that reason.
    EXPECT_FALSE(config.abDspCoreDead[0]);
    EXPECT_TRUE(config.abDspCoreDead[1]);
    EXPECT_TRUE(config.abDspKernelSilent[0]);
    EXPECT_FALSE(config.abDspKernelSilent[1]);
    EXPECT_FALSE(config.abDspHostInterruptStuck[0]);
    EXPECT_TRUE(config.abDspHostInterruptStuck[1]);
    EXPECT_TRUE(config.bCardGone);
    EXPECT_TRUE(config.bCardAbsent);
    EXPECT_EQ(250u, config.nRemovalAtMs);
    EXPECT_EQ(40u, config.nReinsertionAfterMs);
}

// A text that must be refused and the complete message expected for it, compared word for word.
struct BadFileCase
{
    const char* text;
    const char* message;
};

class MachineFileRefusalTest : public ::testing::TestWithParam<BadFileCase>
{
};

TEST_P(MachineFileRefusalTest, NamesTheLineAndTheKeyAndChangesNothing)
{
    MachineConfig config;
    // A value that differs from the default, so that a write to it shows. The first bad file has a
    // valid serial-number line before its bad second line: the parser must not let "X" reach the
    // caller's config when a later line fails.
    config.serialNumber = "untouched";
    std::string error;
    EXPECT_FALSE(MachineFile::Parse(GetParam().text, &config, &error));
    EXPECT_EQ(GetParam().message, error);
    EXPECT_EQ("untouched", config.serialNumber);
    EXPECT_EQ("QKB-1012", config.partNumber);
}

const BadFileCase kBadFiles[] = {
    {"serial-number = X\ncard = QKB-9999\n", "line 2, key \"card\": unknown part number \"QKB-9999\""},
    {"lines = sideways\n", "line 1, key \"lines\": expected open, looped or crossed, not \"sideways\""},
    {"clock = fast\n", "line 1, key \"clock\": expected real-time or virtual, not \"fast\""},
    {"; c\naccessory = QKM-9\n", "line 2, key \"accessory\": unknown accessory \"QKM-9\""},
    {"fault = dsp2-core-dead\n", "line 1, key \"fault\": unknown fault \"dsp2-core-dead\""},
    {"removal-at-ms = soon\n",
     "line 1, key \"removal-at-ms\": expected a number of milliseconds, not \"soon\""},
    {"colour = red\n", "line 1, key \"colour\": unknown key"},
    {"card = QKB-1012\n\ncard = QKB-1057\n", "line 3, key \"card\": given twice"},
    {"just words\n", "line 1: expected \"key = value\""},
    {"firmware-build = 0123456789abcdef\n", "line 1, key \"firmware-build\": longer than 15 characters"},
    {"serial-number = 0123456789abcdef0123456789abcdef\n",
     "line 1, key \"serial-number\": longer than 31 characters"},
};

// Each entry of kBadFiles runs as a test of its own, so a new case needs only a new entry.
INSTANTIATE_TEST_SUITE_P(BadLines, MachineFileRefusalTest, ::testing::ValuesIn(kBadFiles));

TEST(MachineFileTest, MissingFileIsRefused)
{
    MachineConfig config;
    std::string error;
    // The test relies on this path not existing on the host. The message names no line or key,
    // since no text was parsed.
    EXPECT_FALSE(MachineFile::Load("/nonexistent/zor/Machine.txt", &config, &error));
    EXPECT_EQ("cannot read the file", error);
}
} // namespace
