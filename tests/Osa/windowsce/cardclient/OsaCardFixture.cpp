#include "tests/Osa/windowsce/cardclient/OsaCardFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <ceddk_test.h>
#include "Osa/OsaTrace.h"

#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/OsaPort.h"
#include "Osa/windowsce/cardclient/OsaCardClient.h"
#include "Osa/windowsce/cardclient/OsaCardConfiguration.h"

OsaLoaderDouble g_osaLoader;

// The stream shell's loader and unloader, replaced for these tests.
DWORD LoadZorDriver()
{
    ++g_osaLoader.nLoads;
    return g_osaLoader.nLoadResult;
}

void UnloadDriver()
{
    ++g_osaLoader.nUnloads;
}

namespace
{
constexpr WCHAR kLogName[] = u"\\ZorDbg.log";
constexpr DWORD kClientData = 0x00C0FFEE;
} // namespace

void OsaCardFixture::SetUp()
{
    WinceTest::ResetAll();
    WinceTest::SetMessageBoxQuiet(true);
    // mkdtemp writes the folder's name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dirTemplate[] = "/tmp/osa-pcmcia-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    m_root = dirTemplate;
    WinceTest::SetCeRoot(m_root.c_str());
    CardServicesTest::Reset();
    CeddkTest::ClearStrayAccesses();
    g_osaLoader = OsaLoaderDouble{};
    g_nProcessorKind = OSA_PROCESSOR_PXA250;
    g_bOsaDriverOpen = FALSE;
    g_bOsaCardReady = FALSE;
    g_osaPortWindows = OsaPortWindows{};
    OsaStartDebugLog();
}

void OsaCardFixture::TearDown()
{
    // A test may never call StartClient, or it may have failed half way, so each pointer is
    // checked before use.
    if (g_pOsaCardContext != nullptr && g_pOsaCardContext->hClient != nullptr &&
        g_osaCardServices.pfnCardDeregisterClient != nullptr)
    {
        // As the close would: whatever a test left configured is given back.
        CardReleaseResources();
        g_osaCardServices.pfnCardDeregisterClient(g_pOsaCardContext->hClient);
    }
    CardServicesTest::Reset();
    OsaDestroyCardContext(g_pOsaCardContext);
    g_pOsaCardContext = nullptr;
    delete g_pOsaResourceList;
    g_pOsaResourceList = nullptr;
    g_pOsaBoardDevice = nullptr;
    g_osaPortWindows = OsaPortWindows{};
    g_bOsaDriverOpen = FALSE;
    g_bOsaCardReady = FALSE;
    OsaStopDebugLog();
    std::remove(WinceTest::HostPath(kLogName).c_str());
    // rmdir removes only an empty folder, so the log has to be deleted first.
    rmdir(m_root.c_str());
    WinceTest::ResetAll();
}

bool OsaCardFixture::StartClient()
{
    if (OsaBindPlatformLibraries() != 1)
    {
        return false;
    }
    g_pOsaCardContext = OsaCreateCardContext();
    g_pOsaResourceList = new OsaResourceList;
    // A failure here leaves the context and the list allocated; TearDown frees them.
    if (OsaRegisterCardClient(kClientData) == nullptr)
    {
        return false;
    }
    // The ready flag is read only after the wait has succeeded, since the events are what set it.
    return CardServicesTest::WaitForEvents() && g_bOsaCardReady;
}

std::string OsaCardFixture::LogText()
{
    return WinceTest::ReadFileText(kLogName);
}

std::vector<std::u16string> OsaCardFixture::MessageBoxTexts()
{
    std::vector<std::u16string> texts;
    for (const WinceTest::MessageBoxRecord& record : WinceTest::MessageBoxes())
    {
        // Every box is checked for caption and flags here, so the tests compare only the texts.
        EXPECT_EQ(u"ZOR Driver", record.caption);
        EXPECT_EQ(16u, record.uFlags);
        texts.push_back(record.text);
    }
    return texts;
}
