// A test on the whole stack (StdCardSession) in virtual time, with the library connected to the
// driver for the test and released after it.
#pragma once

#include "tests/integration/StdCardSession.h"

class ConnectedCardSession : public StdCardSession
{
protected:
    void SetUp() override;
    void TearDown() override;
};
