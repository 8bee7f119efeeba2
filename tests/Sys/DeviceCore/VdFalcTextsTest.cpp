// The framer's event and reason texts where they hold a quirk of their own: the texts are the
// system's and are answered as they are, doubled blanks and misspellings included; codes outside
// the table and a framer without a line mode are refused.
#include <gtest/gtest.h>

#include <string>

#include <ZorT1E1Attributes.h>
#include "Sys/DeviceCore/VdFalcRc.h"
#include "tests/Sys/DeviceCore/VdFalcTestFixture.h"

namespace
{
using VdFalcTexts = FalcModelTest;

struct EventTextRow
{
    LONG nLiMode;
    LONG nCode;
    ZorRc rc;
    const char* pszText; // null: the text pointer is left as it was
};

const EventTextRow EVENT_TEXT_ROWS[] = {
    {FA_LI_MODE_NONE, 0, VD_RC_FALC_EVENT_TEXT_LI_MODE, "Unknown Li Mode"},
    {FA_LI_MODE_NONE, 63, VD_RC_FALC_EVENT_TEXT_LI_MODE, "Unknown Li Mode"},
    {FA_LI_MODE_NONE, 64, VD_RC_FALC_EVENT_CODE_UNKNOWN, nullptr}, // the code is checked first
    {FA_LI_MODE_E1, 3, ZOR_S_OK, "E1: -"},
    {FA_LI_MODE_T1, 3, ZOR_S_OK, "T1: Transmit CAS register Empty"},
    {FA_LI_MODE_T1, 15, ZOR_S_OK, "T1: Transmit SLiP indication"},
    {FA_LI_MODE_T1, 16, ZOR_S_OK, "T1: -"},
    {FA_LI_MODE_E1, 27, ZOR_S_OK, "E1: Errored second"},
    {FA_LI_MODE_T1, 27, ZOR_S_OK, "T1: Errored Second"},
    {FA_LI_MODE_E1, 45, ZOR_S_OK, "E1: -"},
    {FA_LI_MODE_E1, 48, ZOR_S_OK, "E1: N/A"},
    {FA_LI_MODE_E1, 49, ZOR_S_OK, "E1: Internal use."},
    {FA_LI_MODE_T1, 49, ZOR_S_OK, "T1:  Internal use."},
    {FA_LI_MODE_T1, 62, ZOR_S_OK, "T1:  Internal use."},
    {FA_LI_MODE_E1, 63, ZOR_S_OK,
     "E1: LOF detected.  The device attempted to perform an automatic forced resynchronization."},
    {FA_LI_MODE_T1, 63, ZOR_S_OK,
     "T1: LOF detected.  The device attempted to perform an automatic forced resynchronization."},
    {FA_LI_MODE_E1, 64, VD_RC_FALC_EVENT_CODE_UNKNOWN, nullptr},
    {FA_LI_MODE_T1, -1, VD_RC_FALC_EVENT_CODE_UNKNOWN, nullptr},
};

// The rows of each line mode, in the order a framer reaches them: none, E1, T1.
TEST_F(VdFalcTexts, EventTextsOfTheLineMode)
{
    m_pFalc->StoreE1Config(SampleE1());
    m_pFalc->StoreT1Config(SampleT1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    for (LONG nLiMode : {LONG(FA_LI_MODE_NONE), LONG(FA_LI_MODE_E1), LONG(FA_LI_MODE_T1)})
    {
        if (nLiMode != FA_LI_MODE_NONE)
        {
            ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(nLiMode));
        }
        for (const EventTextRow& row : EVENT_TEXT_ROWS)
        {
            if (row.nLiMode != nLiMode)
            {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "line mode " << nLiMode << ", code " << row.nCode);
            const char* pszUntouched = "untouched";
            const char* pszText = pszUntouched;
            EXPECT_EQ(row.rc, m_pFalc->EventCode2String(row.nCode, &pszText));
            EXPECT_STREQ(row.pszText != nullptr ? row.pszText : pszUntouched, pszText);
        }
    }
    EXPECT_EQ(FA_E_INVALID_EVENT_CODE, ZorRcGetReason(VD_RC_FALC_EVENT_CODE_UNKNOWN));
    EXPECT_EQ(FA_E_INVALID_LI_MODE, ZorRcGetReason(VD_RC_FALC_EVENT_TEXT_LI_MODE));
}

struct ReasonTextRow
{
    ZorRc rcAsked;
    ZorRc rc;
    const char* pszText;
};

// The failure bit, file and line of the asked code do not matter; reasons below 29 are the
// driver's; above 55 there is no text.
const ReasonTextRow REASON_TEXT_ROWS[] = {
    {ZOR_E_BUFFER_TO_SMALL, ZOR_S_OK, "Buffer too small for return data"},
    {FA_E_INVALID_AIS_DETECTION, ZOR_S_OK, "Invalid parameter value passed for AIS Detection"},
    {VD_RC_FALC_ALARM_ON_TYPE_INVALID, ZOR_S_OK, "Invalid parameter value passed for Alarm Type"},
    {FA_E_INVALID_RX_LINE_CODE, ZOR_S_OK, "Invalid parameter value passed for Reciever Line Code"},
    {FA_E_LAYER1_OK, ZOR_S_OK, "E1/T1 receiver is receiving valid signals. Layer 1 is OK"},
    {FA_E_UNSUPPORTED_VERSION, ZOR_S_OK, "Unsupported Device version"},
    {FA_E_UNSUPPORTED_VERSION + 1, VD_RC_FALC_TEXT_UNKNOWN_REASON, nullptr},
};

TEST_F(VdFalcTexts, ReasonTexts)
{
    for (const ReasonTextRow& row : REASON_TEXT_ROWS)
    {
        SCOPED_TRACE(row.rcAsked);
        const char* pszText = nullptr;
        EXPECT_EQ(row.rc, m_pFalc->ResultCode2String(ZOR_FAILED(row.rcAsked), 0, row.rcAsked, &pszText));
        if (row.pszText != nullptr)
        {
            EXPECT_STREQ(row.pszText, pszText);
        }
    }
    EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(VD_RC_FALC_TEXT_UNKNOWN_REASON));
}
} // namespace
