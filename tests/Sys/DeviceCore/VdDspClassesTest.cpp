// The four processor classes: class records, memory maps, buffers and the attribute limits
// they set, DSP types, clock modes for the boards' clock pairs, attribute types, texts, and the
// exact sizes of the device-class requests.
#include <ZorAttributes.h>
#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspC5400x.h"
#include "Sys/DeviceCore/VdDspC5410a.h"
#include "Sys/DeviceCore/VdDspC5416.h"
#include "Sys/DeviceCore/VdDspC548C549.h"
#include "Sys/DeviceCore/VdDspC54Cst.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspClockMode.h"
#include "Sys/DeviceCore/VdDspClockModeRc.h"
#include "tests/Sys/DeviceCore/DspTestFixture.h"

namespace
{
// Builds a processor of each class through its create function on a board of the matching model,
// then checks what it answers through attributes, device requests and text lookups. One table row
// per class holds the expected values, and Make turns a row into a registered and started device.
// Tests that walk the whole table delete the device before the next row, since Make attaches a
// board model for each row; the others leave it in m_pDsp. The clock pair set on the board in Make
// is read back through the device's parent when the clock mode is checked. The clock table test
// needs no board and calls the selection directly.
struct ClassCase
{
    const char* pszName;
    ZorCard::DspClassId eModel;
    VdCreateFunction pfnCreate;
    DWORD nDspType;
    // Whether the class is expected to derive from VdDspC5400x.
    bool bBootLoader;
    VdDspMemoryMap map;
    DWORD nClkIn; // the clock pair of the board that carries the class
    DWORD nClkMax;
    // The value VdDspClockMode::Select must give for the clock pair above.
    WORD nClkMdVal;
};

// Tests pick rows by index (0, 2 and 3), so the order matters. In each map the third value is one
// below the first, and the fourth lies five past the end of the event buffer: in the first row
// 0x1003 + 0x05F0 = 0x15F3, and the fourth value is 0x15F8.
const ClassCase s_aClasses[] = {
    {"VdDspC548C549",
     ZorCard::DspClassId::C548C549,
     &VdDspC548C549::Create,
     1,
     false,
     {0x1003, 0x05F0, 0x1002, 0x15F8, 0x203},
     12352000,
     80000000,
     0xCC00},
    {"VdDspC54Cst",
     ZorCard::DspClassId::C54Cst,
     &VdDspC54Cst::Create,
     2,
     true,
     {0x9803, 0x05F0, 0x9802, 0x9DF8, 0x203},
     10000000,
     120000000,
     0xB400},
    {"VdDspC5410a",
     ZorCard::DspClassId::C5410a,
     &VdDspC5410a::Create,
     3,
     true,
     {0x7003, 0x0DF0, 0x7002, 0x7DF8, 0x203},
     10666666,
     160000000,
     0xE400},
    {"VdDspC5416",
     ZorCard::DspClassId::C5416,
     &VdDspC5416::Create,
     4,
     true,
     {0x1003, 0x0DF0, 0x1002, 0x1DF8, 0x203},
     10666666,
     160000000,
     0xE400},
};

class DspClassesTest : public DspFixture
{
protected:
    // A processor of the case's class, created through its class record, typed and started.
    VdDspC54x* Make(const ClassCase& c)
    {
        // The board must be attached first, as everything below works on m_pBoard.
        if (!AttachModel(c.eModel))
        {
            return nullptr;
        }
        m_pBoard->SetDspClocks(c.nClkIn, c.nClkMax);
        // The cast is unchecked; it holds because each create function in the table makes a class
        // derived from VdDspC54x. A row for any other kind of device would break it.
        VdDspC54x* pDsp = static_cast<VdDspC54x*>(c.pfnCreate(m_pBoard, 0));
        if (pDsp == nullptr)
        {
            return nullptr;
        }
        pDsp->SetInstance(0);
        pDsp->SetDspType(c.nDspType);
        if (!m_pBoard->RegisterChild(pDsp))
        {
            // A device the board did not accept has no parent to own it, so it is deleted here.
            delete pDsp;
            return nullptr;
        }
        Carry(pDsp);
        // The start result is only stored: a non-null return does not mean that the start
        // succeeded, so a test that depends on it must check m_rcStart.
        m_rcStart = pDsp->StartUp(DSP_TEST_BASE, 0);
        return pDsp;
    }

    DWORD Attribute(VdDevice* pDevice, DWORD nId, ZorRc* pRc)
    {
        // The filler makes a read that writes nothing visible; with 0 here, a check that expects 0
        // would pass without any value having been returned.
        DWORD nValue = 0xDEADBEEF;
        DWORD cbReturned = 0;
        *pRc = pDevice->GetAttributeValue(nId, &nValue, sizeof(nValue), &cbReturned);
        return nValue;
    }

    ZorRc SetAttribute(VdDevice* pDevice, DWORD nId, DWORD nValue)
    {
        return pDevice->SetAttributeValue(nId, &nValue, sizeof(nValue));
    }
};

TEST_F(DspClassesTest, EachClassHasItsRecordMapTypeAndClockMode)
{
    for (const ClassCase& c : s_aClasses)
    {
        SCOPED_TRACE(c.pszName);
        VdDspC54x* pDsp = Make(c);
        ASSERT_NE(nullptr, pDsp);
        EXPECT_EQ(0u, m_rcStart);
        EXPECT_STREQ(c.pszName, pDsp->GetClassInfo()->m_pszClassName);
        // Compared with the flag rather than expected true, so that VdDspC548C549 is also proved
        // not to derive from VdDspC5400x.
        EXPECT_EQ(c.bBootLoader, pDsp->IsKindOf(&VdDspC5400x::s_ClassInfo));
        EXPECT_TRUE(pDsp->IsKindOf(&VdDspC54x::s_ClassInfo));
        EXPECT_TRUE(pDsp->IsKindOf(&VdDsp::s_ClassInfo));
        EXPECT_EQ(ZOR_DEVICE_DSP, pDsp->GetApiDeviceType());
        EXPECT_EQ(VD_HW_TYPE_DSP_C54X, pDsp->GetHwDeviceType());

        // The ids run parallel to anValues; both arrays and the loop's bound of 5 must change
        // together.
        const DWORD anIds[] = {13, 14, 15, 16, 17};
        const DWORD anValues[] = {c.map.m_nEventBufStartAddr, c.map.m_nEventBufLen,
                                  c.map.m_nEventBufProcessingAddr, c.map.m_nIoctlCodeAddr,
                                  c.map.m_nIoctlDataMaxSize};
        for (size_t i = 0; i < 5; ++i)
        {
            ZorRc rc = 0;
            EXPECT_EQ(anValues[i], Attribute(pDsp, anIds[i], &rc)) << "attribute " << anIds[i];
            EXPECT_EQ(0u, rc);
        }

        DspRequest type(ZORDSP_IO_GET_DSP_TYPE, 20, 16);
        ASSERT_EQ(0, type.Send(pDsp));
        EXPECT_EQ(16u, type.BytesReturned());
        EXPECT_EQ(c.nDspType, type.ReplyWord(8));
        EXPECT_EQ(0u, type.ReplyWord(12));

        WORD nClkMdVal = 0;
        const VdHwDevice* pParent = static_cast<const VdHwDevice*>(pDsp->GetParent());
        // Uses the frequencies as the parent board reports them, not the row's own, so this also
        // proves that the pair set in Make reaches the processor's parent.
        ASSERT_EQ(0u, VdDspClockMode::Select(0, pParent->GetDspClkInFrequency(),
                                             pParent->GetDspMaxFrequency(), &nClkMdVal));
        EXPECT_EQ(c.nClkMdVal, nClkMdVal);
        delete pDsp;
    }
}

TEST_F(DspClassesTest, WritableMapAttributesStayWithinTheBuffersOfTheClass)
{
    for (const ClassCase& c : s_aClasses)
    {
        SCOPED_TRACE(c.pszName);
        VdDspC54x* pDsp = Make(c);
        ASSERT_NE(nullptr, pDsp);
        const DWORD nRing = c.map.m_nEventBufLen;
        EXPECT_EQ(VD_RC_DSP_C54X_ATTR_SET_BAD_RING_LEN, SetAttribute(pDsp, 14, 0));
        EXPECT_EQ(VD_RC_DSP_C54X_ATTR_SET_BAD_RING_LEN, SetAttribute(pDsp, 14, nRing + 1));
        EXPECT_EQ(0u, SetAttribute(pDsp, 14, nRing - 16));
        // Going back up to the full length shows that the limit is the class's buffer and not the
        // current setting: for the first row 0x05F0 is accepted after 0x05E0.
        EXPECT_EQ(0u, SetAttribute(pDsp, 14, nRing));
        EXPECT_EQ(VD_RC_DSP_C54X_ATTR_SET_BAD_MAILBOX_SIZE, SetAttribute(pDsp, 17, 0));
        // One above 0x203, the largest data size in all four maps.
        EXPECT_EQ(VD_RC_DSP_C54X_ATTR_SET_BAD_MAILBOX_SIZE, SetAttribute(pDsp, 17, 0x204));
        EXPECT_EQ(0u, SetAttribute(pDsp, 17, 0x100));
        ZorRc rc = 0;
        EXPECT_EQ(0x100u, Attribute(pDsp, 17, &rc));
        // Addresses take the first 16-bit word of the value.
        EXPECT_EQ(0u, SetAttribute(pDsp, 13, 0x12345678));
        // On a little-endian host the first word of 0x12345678 is 0x5678; the upper half is
        // dropped without an error.
        EXPECT_EQ(0x5678u, Attribute(pDsp, 13, &rc));
        delete pDsp;
    }
}

TEST_F(DspClassesTest, OpenSetsTheMemoryMapAgain)
{
    VdDspC54x* pDsp = Make(s_aClasses[3]);
    ASSERT_NE(nullptr, pDsp);
    for (DWORD nId = 13; nId <= 17; ++nId)
    {
        // 0x20 is within the limits of both the ring length and the data size and differs from
        // each value in the row's map, so a value that Open left alone would show.
        ASSERT_EQ(0u, SetAttribute(pDsp, nId, 0x20));
    }
    ASSERT_EQ(0u, SetAttribute(pDsp, ZOR_ATTR_DSP_EVENT_HAS_TIMESTAMP, 1));
    ASSERT_EQ(0u, pDsp->Open(5, -1));
    ZorRc rc = 0;
    // These literals repeat the map of the VdDspC5416 row and must follow it if it changes.
    EXPECT_EQ(0x1003u, Attribute(pDsp, 13, &rc));
    EXPECT_EQ(0x0DF0u, Attribute(pDsp, 14, &rc));
    EXPECT_EQ(0x1DF8u, Attribute(pDsp, 16, &rc));
    EXPECT_EQ(0x203u, Attribute(pDsp, 17, &rc));
    EXPECT_EQ(0u, Attribute(pDsp, ZOR_ATTR_DSP_EVENT_HAS_TIMESTAMP, &rc));
    m_pDsp = pDsp;
}

TEST_F(DspClassesTest, AttributeTypesAndOptionDefaults)
{
    VdDspC54x* pDsp = Make(s_aClasses[0]);
    ASSERT_NE(nullptr, pDsp);
    m_pDsp = pDsp;
    for (DWORD nId = 8; nId <= 25; ++nId)
    {
        SCOPED_TRACE(nId);
        DWORD nType = 0;
        DWORD nSize = 0;
        DWORD bReadOnly = 0;
        ZorRc rc = pDsp->GetAttributeType(nId, &nType, &nSize, &bReadOnly);
        // Id 25 is one past the last known id. The call fails but still fills its outputs: type 3
        // and read-only 1 differ from the zeros set above, so they must have been written.
        if (nId == 25)
        {
            EXPECT_EQ(VD_RC_DSP_C54X_ATTR_TYPE_UNKNOWN_ID, rc);
            EXPECT_EQ(3u, nType);
            EXPECT_EQ(0u, nSize);
            EXPECT_EQ(1u, bReadOnly);
            continue;
        }
        EXPECT_EQ(0u, rc);
        // The options 18 to 23 have type 2 and the numbers around them type 1.
        EXPECT_EQ(nId >= 18 && nId <= 23 ? 2u : 1u, nType);
        EXPECT_EQ(4u, nSize);
        EXPECT_EQ(nId >= 13 && nId <= 23 ? 0u : 1u, bReadOnly);
    }
    // Indexed by id minus 18, so the 0 in third place belongs to id 20.
    const DWORD anDefaults[] = {1, 1, 0, 1, 1, 1};
    for (DWORD nId = 18; nId <= 23; ++nId)
    {
        ZorRc rc = 0;
        EXPECT_EQ(anDefaults[nId - 18], Attribute(pDsp, nId, &rc)) << nId;
    }
    DWORD nValue = 0;
    // Starts at 7 so that the 0 expected below proves that the refused read cleared the count.
    DWORD cbReturned = 7;
    EXPECT_EQ(VD_RC_DSP_C54X_ATTR_GET_SMALL, pDsp->GetAttributeValue(14, &nValue, 3, &cbReturned));
    EXPECT_EQ(0u, cbReturned);
    EXPECT_EQ(VD_RC_DSP_C54X_ATTR_SET_SMALL, pDsp->SetAttributeValue(14, &nValue, 2));
    EXPECT_EQ(VD_RC_DSP_C54X_ATTR_GET_UNKNOWN_ID, pDsp->GetAttributeValue(25, &nValue, 4, &cbReturned));
    // Ids 8 and 24 can be read but not written; a write gets the same answer as an unknown id, not
    // a separate read-only result.
    EXPECT_EQ(VD_RC_DSP_C54X_ATTR_SET_UNKNOWN_ID, SetAttribute(pDsp, 8, 1));
    EXPECT_EQ(VD_RC_DSP_C54X_ATTR_SET_UNKNOWN_ID, SetAttribute(pDsp, 24, 1));
}

TEST_F(DspClassesTest, SystemValuesNeedARunningProgram)
{
    VdDspC54x* pDsp = Make(s_aClasses[2]);
    ASSERT_NE(nullptr, pDsp);
    m_pDsp = pDsp;
    // Make starts the device but loads no program, so these ids have nothing to answer from.
    for (DWORD nId : {8u, 9u, 10u, 11u, 12u, 24u})
    {
        ZorRc rc = 0;
        (void)Attribute(pDsp, nId, &rc);
        EXPECT_EQ(VD_RC_DSP_C54X_CALL_NOT_WORKING, rc) << nId;
    }
    EXPECT_EQ(26u, ZorRcGetReason(VD_RC_DSP_C54X_CALL_NOT_WORKING));
    EXPECT_EQ(VD_RC_DSP_C54X_CALL_NOT_WORKING, pDsp->DbgDump(0));
    EXPECT_EQ(VD_RC_DSP_C54X_CALL_NOT_WORKING, pDsp->DbgDump(3));
    // Dump 2 is refused with a result of its own, while dump 1 below succeeds without a program.
    EXPECT_EQ(VD_RC_DSP_C54X_DUMP_QUEUE_USAGE, pDsp->DbgDump(2));
    EXPECT_EQ(6u, ZorRcGetReason(pDsp->DbgDump(2)));
    EXPECT_EQ(0u, pDsp->InitBsp()) << "nothing to do before a program runs";
    EXPECT_EQ(0u, pDsp->DbgDump(1));
}

TEST_F(DspClassesTest, TypeOfAProcessorWhoseBoardSetNone)
{
    // Make always sets a type, so this test uses the fixture's MakeDsp instead. The request must
    // still succeed and report 0, which no row of the table uses.
    ASSERT_NE(nullptr, MakeDsp<VdDspC5410a>(ZorCard::DspClassId::C5410a, false));
    DspRequest type(ZORDSP_IO_GET_DSP_TYPE, 20, 16);
    ASSERT_EQ(0, type.Send(m_pDsp));
    EXPECT_EQ(0u, type.ReplyWord(8));
}

TEST(DspClockMode, PairsOutsideTheTableAreRefused)
{
    struct Case
    {
        DWORD nClkIn;
        DWORD nClkMax;
        ZorRc rc;
        WORD nClkMdVal;
    };
    // The maximum is judged per input clock: 10000000 takes 80000000 but not 100000000, and
    // 10666666 refuses the 120000000 that 10000000 accepts in the class table. For 12352000 a
    // maximum of 0 gives the same 0xCC00 as 80000000 does there.
    const Case aCases[] = {
        {12352000, 0, 0, 0xCC00},
        {10000000, 80000000, 0, 0x7400},
        {10000000, 100000000, VD_RC_DSP_CLOCK_BAD_MAXIMUM_10MHZ, 0},
        {10666666, 120000000, VD_RC_DSP_CLOCK_BAD_MAXIMUM_10666KHZ, 0},
        {0, 0, VD_RC_DSP_CLOCK_BAD_INPUT, 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.nClkMax);
        WORD nClkMdVal = 0;
        EXPECT_EQ(c.rc, VdDspClockMode::Select(0, c.nClkIn, c.nClkMax, &nClkMdVal));
        EXPECT_EQ(c.nClkMdVal, nClkMdVal);
        if (c.rc != 0)
        {
            EXPECT_EQ(5u, ZorRcGetReason(c.rc));
        }
    }
}

TEST_F(DspClassesTest, ResultAndEventTexts)
{
    VdDspC54x* pDsp = Make(s_aClasses[0]);
    ASSERT_NE(nullptr, pDsp);
    m_pDsp = pDsp;
    const char* pszText = nullptr;
    ASSERT_EQ(0u, pDsp->ResultCode2String(true, 0, 0x80000000u | 29, &pszText));
    EXPECT_STREQ("Data too large for the supplied buffer. Supply a larger buffer.", pszText);
    ASSERT_EQ(0u, pDsp->ResultCode2String(true, 0, 0x80000000u | 31, &pszText));
    EXPECT_STREQ("Communication failure with the DSP", pszText);
    ASSERT_EQ(0u, pDsp->ResultCode2String(true, 0, 0x80000000u | 32, &pszText));
    EXPECT_STREQ("No response from DSP Kernel", pszText);
    ASSERT_EQ(0u, pDsp->ResultCode2String(true, 0, 0x80000000u | 33, &pszText));
    EXPECT_STREQ("No free logical device", pszText);
    ASSERT_EQ(0u, pDsp->ResultCode2String(true, 0, 0x80000000u | 28, &pszText));
    EXPECT_STREQ("Buffer too small for return data", pszText);
    // Cleared because it still points to the text of reason 28; the null check below would
    // otherwise fail even if the refused call left it alone.
    pszText = nullptr;
    EXPECT_EQ(VD_RC_DSP_C54X_TEXT_UNKNOWN_REASON,
              pDsp->ResultCode2String(true, 0, 0x80000000u | 34, &pszText));
    EXPECT_EQ(nullptr, pszText);

    ASSERT_EQ(0u, pDsp->EventCode2String(5, &pszText));
    EXPECT_STREQ("Fatal error has occurred. The device is automatically disabled.", pszText);
    ASSERT_EQ(0u, pDsp->EventCode2String(0, &pszText));
    EXPECT_STREQ("ZorSpm1 Receive overflow", pszText);
    ASSERT_EQ(0u, pDsp->EventCode2String(6, &pszText));
    EXPECT_STREQ("Event frequency from the DSP is seriously high. Fatal errors are imminent", pszText);
    EXPECT_EQ(VD_RC_DSP_C54X_EVENT_UNKNOWN, pDsp->EventCode2String(7, &pszText));
    // The code is signed, so the lower bound needs its own check besides 7, the first code past
    // the last text.
    EXPECT_EQ(VD_RC_DSP_C54X_EVENT_UNKNOWN, pDsp->EventCode2String(-1, &pszText));
}

TEST_F(DspClassesTest, RequestsOfAnotherSizeAreRefusedWithNothingDone)
{
    struct Case
    {
        DWORD nCode;
        DWORD cbInput;
        DWORD cbOutput;
    };
    const Case aCases[] = {
        {ZORDSP_IO_LOAD_KERNEL, 20, 12},
        {ZORDSP_IO_START_PROGRAM, 28, 12},
        {ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK, 292, 12},
        {ZORDSP_IO_HW_RESET_ON, 20, 12},
        {ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, 26, 12},
        {ZORDSP_IO_RESTART_PROGRAM, 20, 12},
        {ZORDSP_IO_READ_HPI, 32, 12},
        {ZORDSP_IO_WRITE_HPI, 32, 12},
        {ZORDSP_IO_GET_DSP_TYPE, 20, 16},
    };
    VdDspC54x* pDsp = Make(s_aClasses[0]);
    ASSERT_NE(nullptr, pDsp);
    m_pDsp = pDsp;
    // Drops the bus accesses made while the device was created and started, so that the empty log
    // expected at the end speaks for the refused requests alone.
    Bus().ClearLog();
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.nCode);
        // Sizes must match exactly, so larger buffers are refused as well. For the type request of
        // 20 and 16 bytes the pairs are 19/16, 21/16, 20/17 and 20/12.
        const DWORD aSizes[][2] = {{c.cbInput - 1, c.cbOutput},
                                   {c.cbInput + 1, c.cbOutput},
                                   {c.cbInput, c.cbOutput + 1},
                                   {c.cbInput, c.cbOutput - 4}};
        for (const auto& sizes : aSizes)
        {
            DspRequest request(c.nCode, sizes[0], sizes[1]);
            EXPECT_EQ(-7, request.Send(pDsp));
            EXPECT_EQ(0u, request.BytesReturned());
        }
    }
    EXPECT_TRUE(Bus().Log().empty());
    DspRequest other(ZORDSP_IO_GET_DSP_TYPE + 0x100, 20, 12);
    // The different result, -6 instead of -7, tells an unknown code from a known one of the wrong
    // size.
    EXPECT_EQ(-6, other.Send(pDsp)) << "unknown codes go to the base";
}
} // namespace
