// The finding handler of the tests that drive the request fuzzer: each kind of finding fails the
// running test once, with its first case and the input it came from; the run goes on.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/reliability/FuzzCrashNote.h"
#include "tests/reliability/RequestFuzzer.h"

inline RequestFuzzer::FindingHandler FailOncePerKind(std::set<std::string>* pKinds)
{
    return [pKinds](const char* pszKind, const std::string& detail)
    {
        if (pKinds->insert(pszKind).second)
        {
            ADD_FAILURE() << pszKind << ": " << detail << "\n" << FuzzCrashNote::Text();
        }
    };
}
