// Layer 1 of the ISDN basic-rate transceiver: the C/I codes that the chip receives as events and
// activation states per line mode, the class's answers on the C/I channel, the line mode, and the
// link activation with its wait and time-out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wince_test.h>
#include "Osa/OsaTime.h"
#include "Sys/DeviceCore/VdIsacRc.h"
#include "tests/Sys/DeviceCore/VdIsacBench.h"

namespace
{
constexpr int NO_ANSWER = -1;

// One C/I code received, and what it leads to.
struct CiStep
{
    std::uint8_t nCode;
    std::vector<LONG> events;
    LONG nState;
    int nAnswer; // the C/I register value written in answer, NO_ANSWER for none
    LONG nLastCommand;
};

class VdIsacLayer1Test : public IsacBench
{
protected:
    void Walk(const std::vector<CiStep>& steps)
    {
        for (const CiStep& step : steps)
        {
            SCOPED_TRACE("code " + std::to_string(step.nCode));
            Bus().ClearLog();
            m_chip.ReceiveIndication(step.nCode);
            EXPECT_EQ(0u, Serve());
            EXPECT_EQ(step.events, TakeEvents());
            EXPECT_EQ(step.nState, m_pIsac->GetActivationState());
            EXPECT_EQ(step.nLastCommand, m_pIsac->GetLastCiCommand());
            std::vector<std::string> writes;
            for (const std::string& line : LinesOf("CI"))
            {
                if (line.rfind("W ", 0) == 0)
                {
                    writes.push_back(line);
                }
            }
            char szAnswer[16];
            snprintf(szAnswer, sizeof(szAnswer), "W CI=%02X", step.nAnswer);
            EXPECT_EQ(step.nAnswer == NO_ANSWER ? std::vector<std::string>{}
                                                : std::vector<std::string>{szAnswer},
                      writes);
            EXPECT_FALSE(m_chip.InterruptActive());
        }
    }
};

TEST_F(VdIsacLayer1Test, LineModeIsZeroAndTakesZeroTwoOrFour)
{
    EXPECT_EQ(VD_ISAC_LINE_MODE_0, m_pIsac->GetLineMode());
    const struct
    {
        LONG nMode;
        ZorRc rc;
        LONG nAfter;
    } kCases[] = {
        {2, 0, 2},
        {4, 0, 4},
        {0, 0, 0},
        {1, VD_RC_ISAC_LINE_MODE_INVALID, 0},
        {3, VD_RC_ISAC_LINE_MODE_INVALID, 0},
        {5, VD_RC_ISAC_LINE_MODE_INVALID, 0},
        {-1, VD_RC_ISAC_LINE_MODE_INVALID, 0},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(c.rc, m_pIsac->SetLineMode(c.nMode)) << c.nMode;
        EXPECT_EQ(c.nAfter, m_pIsac->GetLineMode()) << c.nMode;
    }
}

// Line mode 0 through every code, the states that codes 4 and 7 depend on reached on the way.
TEST_F(VdIsacLayer1Test, LineModeZeroCodes)
{
    Walk({
        {7, {7}, 3, NO_ANSWER, 0},                                 // no command sent yet
        {0, {9}, 3, 0x7F, 15},                                     // answered with DI
        {7, {16}, 3, NO_ANSWER, 15},                               // after DI
        {4, {10}, 5, NO_ANSWER, 15},                               // state not above 4
        {8, {12}, 6, NO_ANSWER, 15},  {4, {11}, 8, NO_ANSWER, 15}, // state above 4
        {12, {13}, 7, 0x63, 8},                                    // answered with AR8
        {7, {8}, 4, NO_ANSWER, 8},                                 // after an activation request
        {13, {14}, 7, 0x67, 9},                                    // answered with AR10
        {6, {19}, 7, 0x7F, 15},       {15, {15}, 3, NO_ANSWER, 15}, {2, {17}, 3, NO_ANSWER, 15},
        {3, {18}, 3, NO_ANSWER, 15},  {10, {20}, 3, NO_ANSWER, 15}, {11, {21}, 3, NO_ANSWER, 15},
        {1, {23}, 3, NO_ANSWER, 15},  {5, {23}, 3, NO_ANSWER, 15},  {9, {23}, 3, NO_ANSWER, 15},
        {14, {23}, 3, NO_ANSWER, 15},
    });
}

TEST_F(VdIsacLayer1Test, LineModeTwoCodes)
{
    ASSERT_EQ(0u, m_pIsac->SetLineMode(VD_ISAC_LINE_MODE_2));
    Walk({
        {4, {24}, 4, NO_ANSWER, 0}, // no command sent yet
        {12, {24}, 4, NO_ANSWER, 0},
        {15, {28}, 1, 0x7F, 15}, // answered with DI while nothing was sent
        {12, {27}, 3, NO_ANSWER, 15},
        {5, {29}, 3, NO_ANSWER, 15},
        {12, {}, 3, NO_ANSWER, 15}, // already in state 3
        {4, {}, 3, NO_ANSWER, 15},
        {8, {26}, 2, NO_ANSWER, 15},
        {1, {25}, 3, 0x43, 0}, // answered with TIM, which clears the command
        {4, {24}, 4, NO_ANSWER, 0},
        {1, {24}, 4, 0x43, 0},
        {15, {28}, 1, 0x7F, 15},
    });
}

// Line mode 4 evaluates no change but answers the codes as line mode 0 does.
TEST_F(VdIsacLayer1Test, LineModeFourOnlyAnswers)
{
    ASSERT_EQ(0u, m_pIsac->SetLineMode(VD_ISAC_LINE_MODE_4));
    Walk({
        {12, {}, 0, 0x63, 8},
        {0, {}, 0, 0x7F, 15},
        {13, {}, 0, 0x67, 9},
        {8, {}, 0, NO_ANSWER, 9},
    });
}

// An S/Q channel change alone is read from SQRR and posts nothing.
TEST_F(VdIsacLayer1Test, SqChangeIsReadWithoutAnEvent)
{
    m_chip.ReceiveSqCode(0x5);
    EXPECT_EQ(0u, Serve());
    EXPECT_EQ((std::vector<std::string>{"R ISTA=04", "R CI=FC", "R CI=FC", "R SQRR=05", "R ISTA=00"}),
              Bus().Log());
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(m_chip.InterruptActive());
}

TEST_F(VdIsacLayer1Test, Layer1StateIsUpInStateThreeOnly)
{
    DWORD nUp = 7;
    EXPECT_EQ(VD_RC_ISAC_LAYER1_DOWN, m_pIsac->GetLayer1State(&nUp));
    EXPECT_EQ(0u, nUp);
    m_chip.ReceiveIndication(0); // line mode 0: state 3
    ASSERT_EQ(0u, Serve());
    EXPECT_EQ(0u, m_pIsac->GetLayer1State(&nUp));
    EXPECT_EQ(1u, nUp);
    m_chip.ReceiveIndication(8); // state 6
    ASSERT_EQ(0u, Serve());
    EXPECT_EQ(VD_RC_ISAC_LAYER1_DOWN, m_pIsac->GetLayer1State(&nUp));
    EXPECT_EQ(0u, nUp);
}

// State 3 reached through the C/I handling ends the activation's wait with success; the link is
// then up, and a second activation is refused.
TEST_F(VdIsacLayer1Test, ActivationSucceedsInStateThree)
{
    m_chip.ReceiveIndication(0);
    ASSERT_EQ(0u, Serve());
    ASSERT_EQ(3, m_pIsac->GetActivationState());
    Bus().ClearLog();
    const DWORD nStartMs = OsaQueryClockMs();
    EXPECT_EQ(0u, m_pIsac->ActivateLink());
    EXPECT_LE(50000u, OsaQueryClockMs() - nStartMs);
    EXPECT_EQ((std::vector<std::string>{"W CI=63"}), Bus().Log());
    EXPECT_EQ(8, m_pIsac->GetLastCiCommand());
    EXPECT_EQ(ZorCard::IsacCi::AR8, m_chip.LastCommand());
    Bus().ClearLog();
    EXPECT_EQ(VD_RC_ISAC_ACTIVATE_ALREADY_UP, m_pIsac->ActivateLink());
    EXPECT_TRUE(Bus().Log().empty());
}

// Out of state 3 the activation request goes out and the wait runs out after 5000 ms; the far
// end's answer arrives as a C/I change for the interrupt service.
TEST_F(VdIsacLayer1Test, ActivationTimesOutOutsideStateThree)
{
    WinceTest::SetReadStep(100000); // 0.1 ms a clock read: the poll runs out in fewer reads
    m_chip.SetFarEndAnswers(true);
    for (LONG nMode : {VD_ISAC_LINE_MODE_0, VD_ISAC_LINE_MODE_2})
    {
        SCOPED_TRACE(nMode);
        ASSERT_EQ(0u, m_pIsac->SetLineMode(nMode));
        Bus().ClearLog();
        const DWORD nStartMs = OsaQueryClockMs();
        EXPECT_EQ(VD_RC_ISAC_ACTIVATE_TIMEOUT, m_pIsac->ActivateLink());
        const DWORD nWaitedMs = OsaQueryClockMs() - nStartMs;
        EXPECT_LE(55000u, nWaitedMs);
        EXPECT_GT(56000u, nWaitedMs);
        EXPECT_EQ((std::vector<std::string>{"W CI=63"}), Bus().Log());
        EXPECT_TRUE(m_chip.InterruptActive());
        ASSERT_EQ(0u, Serve());
        (void)TakeEvents();
        m_chip.ReceiveIndication(8); // away from the activated indication, not into state 3
        ASSERT_EQ(0u, Serve());
        ASSERT_NE(3, m_pIsac->GetActivationState());
        (void)TakeEvents();
    }
}

TEST_F(VdIsacLayer1Test, LineModeFourActivatesNoLink)
{
    ASSERT_EQ(0u, m_pIsac->SetLineMode(VD_ISAC_LINE_MODE_4));
    const DWORD nStartMs = OsaQueryClockMs();
    EXPECT_EQ(VD_RC_ISAC_ACTIVATE_WRONG_LINE_MODE, m_pIsac->ActivateLink());
    EXPECT_GT(1000u, OsaQueryClockMs() - nStartMs);
    EXPECT_TRUE(Bus().Log().empty());
}
} // namespace
