// A call of an exported library function with bad arguments and what it must answer, for the
// bad-argument table of LibraryBadArgumentTest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <ZorHwDll.h>

// What the fixture holds for the calls: live objects of each kind, a closed queue's handle, a
// board handle with another sequence number, and a user event.
struct Objects
{
    ZOR_HANDLE hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE hFramer = ZOR_HANDLE_NONE;
    ZOR_HANDLE hDsp = ZOR_HANDLE_NONE;
    ZOR_HANDLE hCtBus = ZOR_HANDLE_NONE;
    ZOR_HANDLE hQueue = ZOR_HANDLE_NONE;
    ZOR_HANDLE hPipe = ZOR_HANDLE_NONE;
    ZOR_HANDLE hStale = ZOR_HANDLE_NONE;
    ZOR_HANDLE hForged = ZOR_HANDLE_NONE;
    int32_t nEvent = -1;
    int32_t nClosedEvent = -1;
};

enum class Expect
{
    Fails,  // a failure code
    AsWith, // what the reference call (the same call with its output given) answers
    Is,     // exactly the value given
};

struct BadCall
{
    std::string text; // the function's name, then the arguments in words
    std::function<ZOR_RESULT(const Objects&)> call;
    Expect expect;
    std::function<ZOR_RESULT(const Objects&)> reference; // AsWith
    ZOR_RESULT nValue;                                   // Is
};

using O = const Objects&;

inline BadCall Fails(std::string text, std::function<ZOR_RESULT(O)> call)
{
    return BadCall{std::move(text), std::move(call), Expect::Fails, nullptr, 0};
}

inline BadCall AsWith(std::string text, std::function<ZOR_RESULT(O)> call,
                      std::function<ZOR_RESULT(O)> reference)
{
    return BadCall{std::move(text), std::move(call), Expect::AsWith, std::move(reference), 0};
}

inline BadCall Is(std::string text, ZOR_RESULT nValue, std::function<ZOR_RESULT(O)> call)
{
    return BadCall{std::move(text), std::move(call), Expect::Is, nullptr, nValue};
}

// The calls of the library's device families and its small OS functions (LibraryFamilyBadCalls.cpp).
std::vector<BadCall> FamilyBadCalls();
