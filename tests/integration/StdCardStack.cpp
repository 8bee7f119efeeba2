#include "StdCardStack.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <SimCard.h>
#include <cardserv_test.h>
#include <devmgr.h>
#include <wince_test.h>

#include "VdNicPcmciaRegisters.h"

namespace
{
constexpr WCHAR kDriverKey[] = u"Drivers\\PCMCIA\\QNT1E1";
constexpr WCHAR kLogName[] = u"\\ZorDbg.log";

bool Fail(const char* pszStep)
{
    std::fprintf(stderr, "stack start failed: %s\n", pszStep);
    return false;
}

// The standard card with the identity the tests expect; other models keep their own.
bool PutCardIn(const char* pszPartNumber)
{
    if (!CardServicesTest::InsertCard(pszPartNumber))
    {
        return false;
    }
    ZorCard::SimCard& card = ZorCard::TheCard();
    if (card.Model() == ZorCard::CardModel::Standard1012)
    {
        card.SetIdentityText(ZorCard::IdentityRegion::SerialNumber, STD_STACK_SERIAL_NUMBER);
        card.SetIdentityText(ZorCard::IdentityRegion::FirmwareBuild, STD_STACK_FIRMWARE_BUILD);
        card.SetIdentityText(ZorCard::IdentityRegion::CisRevision, STD_STACK_CIS_REVISION);
        card.SetIdentityText(ZorCard::IdentityRegion::UserString, STD_STACK_USER_STRING);
    }
    return true;
}
}  // namespace

bool StdCardStack::InsertCard()
{
    WinceTest::ResetAll();
    WinceTest::SetMessageBoxQuiet(true);
    char dirTemplate[] = "/tmp/zor-stack-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr)
    {
        return Fail("CE root");
    }
    m_root = dirTemplate;
    WinceTest::SetCeRoot(m_root.c_str());
    if (!WinceTest::LoadRegistryFromString("[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\QNT1E1]\n"
                                           "\"Dll\"=\"ZorDrv.dll\"\n"
                                           "\"Prefix\"=\"ZOR\"\n"))
    {
        return Fail("registry");
    }
    CardServicesTest::Reset();
    if (!PutCardIn("QKB-1012"))
    {
        return Fail("card insertion");
    }
    if (!m_chips.Populate(ZorCard::TheCard(), ZorCard::CardModel::Standard1012)
        || !CardServicesTest::WaitForEvents(kEventsTimeoutMs))
    {
        return Fail("card population");
    }
    return true;
}

bool StdCardStack::StartDriver()
{
    m_bDriverStarted = DevMgrStart(kDriverKey) != FALSE;
    if (!m_bDriverStarted || !CardServicesTest::WaitForEvents(kEventsTimeoutMs))
    {
        return Fail("driver start");
    }
    return true;
}

bool StdCardStack::ReplaceCard(const char* pszPartNumber)
{
    CardServicesTest::RemoveCard();
    if (!CardServicesTest::WaitForEvents(kEventsTimeoutMs))
    {
        return Fail("card removal");
    }
    return PutCardBack(pszPartNumber);
}

bool StdCardStack::PutCardBack(const char* pszPartNumber)
{
    if (!PutCardIn(pszPartNumber) || !CardServicesTest::WaitForEvents(kEventsTimeoutMs))
    {
        return Fail("card insertion");
    }
    return true;
}

void StdCardStack::StopDriver()
{
    if (m_bDriverStarted)
    {
        DevMgrStop();
        m_bDriverStarted = false;
    }
}

void StdCardStack::Stop()
{
    StopDriver();
    CardServicesTest::Reset();
    m_chips.Clear();
    if (!m_root.empty())
    {
        std::remove(WinceTest::HostPath(kLogName).c_str());
        rmdir(m_root.c_str());
        m_root.clear();
    }
    WinceTest::ResetAll();
}

unsigned StdCardStack::CardGpRegister()
{
    return ZorCard::TheCard().PeekControlRegister(VD_NICPC_GP);
}
