// The bad-argument calls of the library's device families, whose first argument is the handle of
// the object they act on: each function with a stale handle and the largest numbers, with a
// forged handle and the most negative numbers, with an event queue (a live object of the wrong
// kind) and zero numbers, its pointers to zeroed storage. Every one must fail. Then
// the calls that take no handle, and the small OS functions, whose pointer arguments are the
// caller's storage (a null one is the caller's fault, as with the platform's own calls): their
// edge values.
#include <climits>
#include <cstdarg>
#include <cstring>
#include <type_traits>

#include <windows.h>

#include <ZorHwDll.h>
#include "tests/reliability/LibraryBadCall.h"

namespace
{
// Zeroed storage that the calls may read and write: a text that is empty, a count that is 0.
alignas(8) unsigned char s_aScratch[4096];

// Picks the numbers a call gets; pointers come out the same for all three values, aimed at zeroed
// storage. Each value goes with one of the three handles in AddHandleCalls.
enum class Arguments
{
    ZeroedAndLargest,
    ZeroedAndMostNegative,
    ZeroedAndZero,
};

// Makes one argument from its parameter type alone, so a function of any signature can be called
// without a hand-written argument list. AddHandleCalls expands it once for each parameter after
// the handle.
template <class T> T Argument(Arguments arguments)
{
    if constexpr (std::is_pointer_v<T>)
    {
        // Cleared again for each pointer argument, so what an earlier call wrote is not read as
        // input by this one. Two pointers in one call get the same address, and whatever a
        // function writes through them has to fit in the 4096 bytes.
        std::memset(s_aScratch, 0, sizeof(s_aScratch));
        return reinterpret_cast<T>(s_aScratch);
    }
    else
    {
        switch (arguments)
        {
        case Arguments::ZeroedAndLargest:
            // All 32 low bits set, then converted to the parameter's type: 4294967295 for
            // uint32_t, 65535 for uint16_t, and -1 for int32_t.
            return static_cast<T>(UINT32_MAX);
        case Arguments::ZeroedAndMostNegative:
            // The step through uint32_t fixes the bit pattern at 0x80000000 and keeps a 64-bit
            // parameter from being sign-extended. An int32_t gets -2147483648, a uint32_t gets
            // 2147483648, and a 16-bit type gets 0, since its low 16 bits are clear.
            return static_cast<T>(static_cast<uint32_t>(INT32_MIN));
        case Arguments::ZeroedAndZero:
            // Leaves the switch for the shared return below, which also gives the function a
            // result on every path.
            break;
        }
        return static_cast<T>(0);
    }
}

// The three calls of a function that acts on the object of its first argument.
template <class... A>
void AddHandleCalls(std::vector<BadCall>* pCalls, const char* pszName, ZOR_RESULT (*pfn)(ZOR_HANDLE, A...))
{
    // A std::string, because adding a literal to the bare const char* would not compile.
    const std::string name = pszName;
    // Only pfn is captured. The handle and the arguments are worked out when the row is run, not
    // when it is added, so the storage is cleared just before the call and the fixture's objects
    // need not exist yet.
    pCalls->push_back(Fails(name + "(stale, zeroed storage, largest numbers)", [pfn](O o)
                            { return pfn(o.hStale, Argument<A>(Arguments::ZeroedAndLargest)...); }));
    // The forged handle differs from a real board's in its sequence number, so a function that
    // looked at the rest of the handle alone would take it for a live object.
    pCalls->push_back(Fails(name + "(forged, zeroed storage, most negative numbers)", [pfn](O o)
                            { return pfn(o.hForged, Argument<A>(Arguments::ZeroedAndMostNegative)...); }));
    // The queue is open, so a check that the handle is live does not stop this call; the function
    // has to notice that the object is of another kind.
    pCalls->push_back(Fails(name + "(event queue, zeroed storage, zero numbers)",
                            [pfn](O o) { return pfn(o.hQueue, Argument<A>(Arguments::ZeroedAndZero)...); }));
}

// Takes the row's text and the function pointer from one token, so the two cannot drift apart. It
// needs a vector named calls in scope, and a function that returns ZOR_RESULT and takes a
// ZOR_HANDLE first; the other parameter types are deduced, and another shape does not compile.
#define HANDLE_CALLS(function) AddHandleCalls(&calls, #function, function)

void AddBoardAndLineCalls(std::vector<BadCall>& calls)
{
    HANDLE_CALLS(ZorBrdCodecSetLaw);
    HANDLE_CALLS(ZorBrdSetClocks);
    HANDLE_CALLS(ZorBrdTssConstByte);
    HANDLE_CALLS(ZorBriActivateLink);
    HANDLE_CALLS(ZorBriConfigureMonitor);
    HANDLE_CALLS(ZorBriDeactivateLink);
    HANDLE_CALLS(ZorBriGetLineStatus);
    HANDLE_CALLS(ZorBriSetLiMode);
    HANDLE_CALLS(ZorBriTermLi);
    HANDLE_CALLS(ZorJtagControl);
    HANDLE_CALLS(ZorJtagScanDr);
    HANDLE_CALLS(ZorJtagScanIr);
    // A scan without its bit text is refused before anything is sent.
    calls.push_back(
        Fails("ZorJtagScanIr(null bit text)",
              [](O o) { return ZorJtagScanIr(o.hQueue, 0, nullptr, reinterpret_cast<char*>(s_aScratch)); }));
    // The bit text is given here, so the capture buffer is the one null pointer, the reverse of
    // the row before.
    calls.push_back(Fails("ZorJtagScanDr(null capture buffer)",
                          [](O o) { return ZorJtagScanDr(o.hQueue, 0, "1", nullptr); }));
    HANDLE_CALLS(ZorPotsGetLiMode);
    HANDLE_CALLS(ZorPotsHookFlash);
    HANDLE_CALLS(ZorPotsOffHook);
    HANDLE_CALLS(ZorPotsOnHook);
    HANDLE_CALLS(ZorPotsPulseDial);
    HANDLE_CALLS(ZorPotsSetLiMode);
    HANDLE_CALLS(ZorT1E1AlarmOff);
    HANDLE_CALLS(ZorT1E1AlarmOn);
    HANDLE_CALLS(ZorT1E1ForceResynch);
    HANDLE_CALLS(ZorT1E1GetLayer1Status);
    HANDLE_CALLS(ZorT1E1InsertSingleBitDefect);
    HANDLE_CALLS(ZorT1E1SetE1PrbsConfig);
    HANDLE_CALLS(ZorT1E1SetLiMode);
    HANDLE_CALLS(ZorT1E1SetLineLoop);
    HANDLE_CALLS(ZorT1E1SetLineTermination);
    HANDLE_CALLS(ZorT1E1SetMonitorMode);
    HANDLE_CALLS(ZorT1E1XmitPinControl);
    HANDLE_CALLS(ZorE1GetABCDBit);
    HANDLE_CALLS(ZorE1GetChannelizedABCDBit);
    HANDLE_CALLS(ZorE1GetConfiguration);
    HANDLE_CALLS(ZorE1GetSaBit);
    HANDLE_CALLS(ZorE1GetSiBit);
    HANDLE_CALLS(ZorE1SetABCDBit);
    HANDLE_CALLS(ZorE1SetChannelizedABCDBit);
    HANDLE_CALLS(ZorE1SetConfiguration);
    HANDLE_CALLS(ZorE1SetSaBit);
    HANDLE_CALLS(ZorE1SetSiBit);
    HANDLE_CALLS(ZorT1GetChannelizedRobBitData);
    HANDLE_CALLS(ZorT1GetConfiguration);
    HANDLE_CALLS(ZorT1GetRobBitData);
    HANDLE_CALLS(ZorT1SetChannelizedRobBitData);
    HANDLE_CALLS(ZorT1SetConfiguration);
    HANDLE_CALLS(ZorT1SetDlBitData);
    HANDLE_CALLS(ZorT1SetRobBitData);
}

// Adding a row calls nothing in the library; it stores three closures for each function, to be run
// later by whoever walks the table.
void AddProcessorCalls(std::vector<BadCall>& calls)
{
    HANDLE_CALLS(ZorDspIoControl);
    HANDLE_CALLS(ZorDspReadData);
    HANDLE_CALLS(ZorDspReadHpi);
    HANDLE_CALLS(ZorDspRestartProgram);
    HANDLE_CALLS(ZorDspRunImage);
    HANDLE_CALLS(ZorDspRunProgram);
    HANDLE_CALLS(ZorDspRunSpm);
    HANDLE_CALLS(ZorDspWriteHpi);
    HANDLE_CALLS(ZorBurstReadData);
    HANDLE_CALLS(ZorBurstSendData);
    HANDLE_CALLS(ZorDataConverterInit);
    HANDLE_CALLS(ZorDataMixerInit);
    HANDLE_CALLS(ZorHdlcReadData);
    HANDLE_CALLS(ZorHdlcReadDataEx);
    HANDLE_CALLS(ZorHdlcReceiverInit);
    HANDLE_CALLS(ZorHdlcSS7GetFilter);
    HANDLE_CALLS(ZorHdlcSS7GetReceiveStatus);
    HANDLE_CALLS(ZorHdlcSS7SendData);
    HANDLE_CALLS(ZorHdlcSS7SetFilter);
    HANDLE_CALLS(ZorHdlcSendData);
    HANDLE_CALLS(ZorHdlcSenderFlush);
    HANDLE_CALLS(ZorHdlcSenderInit);
    HANDLE_CALLS(ZorHdlcStartRepeatData);
    HANDLE_CALLS(ZorHdlcStopRepeatData);
    HANDLE_CALLS(ZorRawDataReadData);
    HANDLE_CALLS(ZorRawDataReceiverInit);
    HANDLE_CALLS(ZorRawDataSendData);
    HANDLE_CALLS(ZorRawDataSenderFlush);
    HANDLE_CALLS(ZorRawDataSenderInit);
    HANDLE_CALLS(ZorRawDataStartIdlePattern);
    HANDLE_CALLS(ZorRawDataStopIdlePattern);
}

// New handle functions need one line here or in the two functions above; the macro is undefined
// after this one.
void AddToneCalls(std::vector<BadCall>& calls)
{
    HANDLE_CALLS(ZorToneConstValGeneratorInit);
    HANDLE_CALLS(ZorToneDialtoneDetectorInit);
    HANDLE_CALLS(ZorToneDialtoneDetectorStatus);
    HANDLE_CALLS(ZorToneDtmfDetectorInit);
    HANDLE_CALLS(ZorToneDtmfDetectorStatus);
    HANDLE_CALLS(ZorToneDtmfDial);
    HANDLE_CALLS(ZorToneDtmfDiallerInit);
    HANDLE_CALLS(ZorToneDtmfGeneratorInit);
    HANDLE_CALLS(ZorToneDualDetectorInit);
    HANDLE_CALLS(ZorToneDualDetectorStatus);
    HANDLE_CALLS(ZorToneEffectsGeneratorInit);
    HANDLE_CALLS(ZorToneFskDetectorInit);
    HANDLE_CALLS(ZorToneMfDetectorInit);
    HANDLE_CALLS(ZorToneMfDetectorStatus);
    HANDLE_CALLS(ZorToneMfDial);
    HANDLE_CALLS(ZorToneMfDiallerInit);
    HANDLE_CALLS(ZorToneReadVal);
    HANDLE_CALLS(ZorToneSequenceGeneratorInit);
    HANDLE_CALLS(ZorToneSequenceSend);
    HANDLE_CALLS(ZorToneSilenceDetectorInit);
    HANDLE_CALLS(ZorToneSilenceDetectorStatus);
    HANDLE_CALLS(ZorToneSineWaveGeneratorInit);
    HANDLE_CALLS(ZorToneSingleDetectorInit);
    HANDLE_CALLS(ZorToneSingleDetectorStatus);
    HANDLE_CALLS(ZorToneValSamplerInit);
    HANDLE_CALLS(ZorToneValSamplerReadData);
}

#undef HANDLE_CALLS

void AddCallsWithoutHandle(std::vector<BadCall>& calls)
{
    // Static, since the closures run after this function has returned: ordinary locals captured by
    // reference would be gone by then, while statics need no capture. The 16 words match the
    // capacity passed in the first row.
    static uint16_t s_aImage[16];
    // The two image functions report their word count in different widths, so each has its own
    // variable.
    static uint16_t s_nWords16;
    static uint32_t s_nWords;
    static uint32_t s_nEntry;
    calls.push_back(
        Fails("ZorDspCreateProgramImage(null file name)",
              [](O) { return ZorDspCreateProgramImage(nullptr, "", 16, s_aImage, &s_nWords16, &s_nEntry); }));
    calls.push_back(Fails("ZorDspCreateProgramImage(no such file, null outputs)",
                          [](O)
                          {
                              // The escaped text is a single backslash and a name, a path from the
                              // root of the current drive. The row relies on no file of that name
                              // being there.
                              return ZorDspCreateProgramImage("\\no such program.out", nullptr, UINT16_MAX,
                                                              nullptr, nullptr, nullptr);
                          }));
    calls.push_back(Fails("ZorDspCreateProgramImageEx(null file name, largest capacity)",
                          [](O) {
                              // The capacity claimed is far beyond the 16 words of s_aImage, so
                              // this row depends on the null name being refused before any word is
                              // stored.
                              return ZorDspCreateProgramImageEx(nullptr, nullptr, UINT32_MAX, s_aImage,
                                                                &s_nWords, &s_nEntry);
                          }));
    calls.push_back(Fails(
        "ZorDspCreateProgramImageEx(no such file, 0 capacity)", [](O)
        { return ZorDspCreateProgramImageEx("\\no such program.out", "", 0, nullptr, &s_nWords, nullptr); }));
    // There is no argument to get wrong; the failure rests on the state named in the row's text.
    calls.push_back(
        Fails("ZorStartWatchdogTimer() without a watchdog", [](O) { return ZorStartWatchdogTimer(); }));
}

// The console's formatted print takes its arguments as a list.
int32_t ConsolePrint(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // The result is held in a variable because va_end has to run before the return. With a null
    // format no further arguments are passed, so the list is empty and must not be read.
    const int32_t nWritten = OsaConsolePrintF(pszFormat, args);
    va_end(args);
    return nWritten;
}

// The console's calls with no console window shown: nothing waits, nothing is written anywhere.
void AddConsoleCalls(std::vector<BadCall>& calls)
{
    // The expected answer is the argument itself, handed back unchanged.
    calls.push_back(
        Is("OsaConsoleInit(most negative)", INT32_MIN, [](O) { return OsaConsoleInit(INT32_MIN); }));
    calls.push_back(Is("OsaConsolePrintF(null format)", 0, [](O) { return ConsolePrint(nullptr); }));
    calls.push_back(
        Is("OsaConsoleGetCh() with no window", OSA_CONSOLE_NO_KEY, [](O) { return OsaConsoleGetCh(); }));
    // A row compares numbers, so the returned pointer is turned into one: 0 for null, -1 for
    // anything else.
    calls.push_back(
        Is("OsaConsoleGetStr(null)", 0, [](O) { return OsaConsoleGetStr(nullptr) == nullptr ? 0 : -1; }));
    calls.push_back(Is("OsaConsoleInput(null)", OSA_CONSOLE_NO_KEY,
                       [](O)
                       {
                           // The call's own result is not looked at; its effect is read through
                           // OsaConsoleGetCh, which must still find no key after a null input.
                           OsaConsoleInput(nullptr);
                           return OsaConsoleGetCh();
                       }));
    calls.push_back(Is("OsaConsoleExit() with no window", 0,
                       [](O)
                       {
                           // Here 0 says only that the call came back. The sleep and beep rows
                           // below use the same form.
                           OsaConsoleExit();
                           return 0;
                       }));
    calls.push_back(Is("OsaWinCeConsoleMain(null main)", 1,
                       [](O)
                       { return OsaWinCeConsoleMain(nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr); }));
}

void AddOsaCalls(std::vector<BadCall>& calls)
{
    AddConsoleCalls(calls);
    calls.push_back(Is("OsaThreadStart(null)", 0, [](O) { return OsaThreadStart(nullptr); }));
    calls.push_back(
        Is("OsaThreadStartEx(null, argument)", 0, [](O) { return OsaThreadStartEx(nullptr, s_aScratch); }));
    calls.push_back(Is("OsaThreadSleep(0)", 0,
                       [](O)
                       {
                           OsaThreadSleep(0);
                           return 0;
                       }));
    calls.push_back(Is("OsaBeep(largest frequency)", 0,
                       [](O)
                       {
                           OsaBeep(UINT32_MAX);
                           return 0;
                       }));
    // Pins plain arithmetic without a check for a lower-case letter: the case offset is 32, so -1
    // gives -33.
    calls.push_back(Is("OsaStdToUpr(negative)", -1 - ('a' - 'A'), [](O) { return OsaStdToUpr(-1); }));
    // The most negative count of seconds is in December 1901, the largest in January 2038.
    calls.push_back(Is("OsaStdLocalTime(most negative and largest counts)", 1 * 1000 + 138,
                       [](O)
                       {
                           const int32_t nFirst = INT32_MIN;
                           const int32_t nLast = INT32_MAX;
                           // The year is copied out before the second call, so the row holds even
                           // if both results share one storage, as with the standard localtime.
                           const int32_t nFirstYear = OsaStdLocalTime(&nFirst)->m_nYear;
                           // Years count from 1900, so 1901 is 1 and 2038 is 138; packed into one
                           // number they give 1 * 1000 + 138 = 1138. Both moments lie well over a
                           // day from New Year, so the local time zone cannot change either year.
                           return nFirstYear * 1000 + OsaStdLocalTime(&nLast)->m_nYear;
                       }));
    calls.push_back(Is("OsaStdStrUpr(empty text)", 0,
                       [](O)
                       {
                           // A writable array rather than a literal, as the function is handed a
                           // char* to change in place. It holds just the terminator.
                           char szText[1] = "";
                           // The distance from the start of the text to the returned pointer, so 0
                           // means the same address came back.
                           return static_cast<ZOR_RESULT>(OsaStdStrUpr(szText) - szText);
                       }));
    // A caller's section taken twice by its owner: the lock is recursive.
    const auto section = [](O)
    {
        // One section shared by the four rows below, set up and destroyed on each run; the rows
        // must therefore run one after another, not at the same time.
        static CRITICAL_SECTION s_section;
        CRITICAL_SECTION* pSection = &s_section;
        OsaMutexInit(pSection);
        OsaMutexLock(pSection);
        // With a lock that was not recursive, the thread would wait here for itself and the row
        // would never end.
        OsaMutexLock(pSection);
        OsaMutexUnlock(pSection);
        // Each hold needs its own release; the section is free only after this second one, and
        // must be free before it is destroyed.
        OsaMutexUnlock(pSection);
        OsaMutexDestroy(pSection);
        return 0;
    };
    // The four rows run the same body, because these functions make sense only in sequence; each
    // still gets a row under its own name.
    calls.push_back(Is("OsaMutexInit(a section used twice)", 0, section));
    calls.push_back(Is("OsaMutexLock(taken twice by its owner)", 0, section));
    calls.push_back(Is("OsaMutexUnlock(given back twice by its owner)", 0, section));
    calls.push_back(Is("OsaMutexDestroy(after two holds)", 0, section));
}
} // namespace

// Builds a new table on each call, in the order of the calls below. Its rows share static storage,
// so they are to be run one at a time.
std::vector<BadCall> FamilyBadCalls()
{
    std::vector<BadCall> calls;
    AddBoardAndLineCalls(calls);
    AddProcessorCalls(calls);
    AddToneCalls(calls);
    AddCallsWithoutHandle(calls);
    AddOsaCalls(calls);
    return calls;
}
