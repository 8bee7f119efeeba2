// The driver's card client over the Card Services and CEDDK stand-ins: a fresh kernel
// stand-in with the debug log in a folder of its own, the stand-ins reset, the shell state of
// an initialised driver (card context, resource list) and helpers to register and to read back
// what the platform recorded.
#pragma once

#include "platform/card/pcmcia/SimCard.h"

#include <string>
#include <vector>

#include <cardserv_test.h>
#include <gtest/gtest.h>
#include <wince_test.h>

#include "Osa/windowsce/OsaShellState.h"

class OsaCardFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Binds the platform libraries, builds the card context and resource list, registers the
    // client and waits for Card Services' events; true when the card became ready.
    bool StartClient();

    static std::string LogText();
    static std::vector<std::u16string> MessageBoxTexts();

private:
    std::string m_root;
};

// What the driver objects' loader double did and is to answer.
struct OsaLoaderDouble
{
    DWORD nLoadResult = 1;
    int nLoads = 0;
    int nUnloads = 0;
};
extern OsaLoaderDouble g_osaLoader;
