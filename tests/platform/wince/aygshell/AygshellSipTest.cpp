// The shell stand-in's input panel: requests raise and lower it, every window hears when it moves,
// and the visible desktop is what the raised panel leaves of the work area.
#include "tests/platform/wince/WinceTestWindow.h"

#include <aygshell.h>
#include <aygshell_test.h>

namespace
{
constexpr int kPanelHeight = 20;

class AygshellSipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AygshellTest::Reset();
        AygshellTest::SetPanelHeight(kPanelHeight);
    }
    void TearDown() override { AygshellTest::Reset(); }

    static SIPINFO Info()
    {
        SIPINFO si{};
        si.cbSize = sizeof si;
        EXPECT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &si, 0));
        return si;
    }
};

TEST_F(AygshellSipTest, RaisingThePanelTellsTheWindowsAndCoversTheWorkAreasBottom)
{
    WinceTestWindow window;
    RECT rcWork{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0));
    EXPECT_EQ(Info().fdwFlags & SIPF_ON, 0u);
    EXPECT_EQ(Info().rcVisibleDesktop.bottom, rcWork.bottom);

    ASSERT_TRUE(SHSipPreference(window.Handle(), SIP_UP));
    ASSERT_TRUE(window.WaitForMessages(WM_SETTINGCHANGE, 1));
    EXPECT_EQ(window.LastParameter(WM_SETTINGCHANGE), SPI_SETSIPINFO);
    const SIPINFO up = Info();
    EXPECT_NE(up.fdwFlags & SIPF_ON, 0u);
    EXPECT_EQ(up.rcVisibleDesktop.top, rcWork.top);
    EXPECT_EQ(up.rcVisibleDesktop.bottom, rcWork.bottom - kPanelHeight);
    EXPECT_EQ(up.rcSipRect.top, rcWork.bottom - kPanelHeight);

    ASSERT_TRUE(SHSipPreference(window.Handle(), SIP_DOWN));
    ASSERT_TRUE(window.WaitForMessages(WM_SETTINGCHANGE, 2));
    EXPECT_EQ(Info().rcVisibleDesktop.bottom, rcWork.bottom);
    EXPECT_EQ(AygshellTest::Preferences(), (std::vector<SIPSTATE>{SIP_UP, SIP_DOWN}));
}

// A request that leaves the panel where it is tells nobody: the first message the window gets
// is the one of the later move.
TEST_F(AygshellSipTest, ARequestThatDoesNotMoveThePanelTellsNoWindow)
{
    WinceTestWindow window;
    ASSERT_TRUE(SHSipPreference(window.Handle(), SIP_DOWN));
    ASSERT_TRUE(SHSipPreference(window.Handle(), SIP_UNCHANGED));
    AygshellTest::ShowPanel(true);
    ASSERT_TRUE(window.WaitForMessages(WM_SETTINGCHANGE, 1));
    AygshellTest::ShowPanel(true);
    AygshellTest::ShowPanel(false);
    ASSERT_TRUE(window.WaitForMessages(WM_SETTINGCHANGE, 2));
    EXPECT_FALSE(AygshellTest::PanelShown());
    EXPECT_EQ(SendMessageW(window.Handle(), WM_CHAR, 'x', 0), 'x' + 1);
    EXPECT_EQ(window.MessageCount(WM_SETTINGCHANGE), 2u);
}

TEST_F(AygshellSipTest, InfoRefusesAnotherActionOrAShortRecord)
{
    SIPINFO si{};
    si.cbSize = sizeof si - 1;
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &si, 0));
    si.cbSize = sizeof si;
    EXPECT_FALSE(SHSipInfo(SPI_SETSIPINFO, 0, &si, 0));
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, nullptr, 0));
}
} // namespace
