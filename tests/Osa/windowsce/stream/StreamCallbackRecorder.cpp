/*
 * Puts wrappers in front of four driver core callbacks: each notes its event, then forwards to the
 * original that Install saved. The wrappers share one event list and one lock, and the getters
 * return copies taken under that lock.
 */
#include "tests/Osa/windowsce/stream/StreamCallbackRecorder.h"

#include <mutex>

#include <cardserv_test.h>

#include "Osa/windowsce/OsaDriverCallbacks.h"

namespace
{

std::mutex g_lock;
std::vector<std::string> g_events;
size_t g_nCardCallsAtUnload = 0;
OsaDriverCallbacks g_real = {};

void Record(const std::string& event)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_events.push_back(event);
}

LONG RecordClose(void* pTarget, OsaIrp* pIrp)
{
    Record("close");
    return g_real.m_pfnClose(pTarget, pIrp);
}

LONG RecordBoardState(void* pBoard, LONG nState)
{
    // The state number is part of the event, so state 7 is recorded as "state 7".
    Record("state " + std::to_string(nState));
    return g_real.m_pfnBoardState(pBoard, nState);
}

LONG RecordRemove(void* pBoard)
{
    Record("remove");
    return g_real.m_pfnRemoveBoard(pBoard);
}

LONG RecordUnload()
{
    Record("unload");
    // Counted before forwarding, so card calls made by the real unload are left out.
    g_nCardCallsAtUnload = CardServicesTest::Calls().size();
    return g_real.m_pfnUnload();
}

} // namespace

void StreamCallbackRecorder::Install()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_events.clear();
    g_nCardCallsAtUnload = 0;
    // Must come before the setters: a wrapper saved as its own original would call itself without
    // end.
    g_real = *OsaGetDriverCallbacks();
    OsaSetCloseCallback(RecordClose);
    OsaSetBoardStateCallback(RecordBoardState);
    OsaSetRemoveBoardCallback(RecordRemove);
    OsaSetDriverUnloadCallback(RecordUnload);
}

std::vector<std::string> StreamCallbackRecorder::Events()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_events;
}

size_t StreamCallbackRecorder::CardCallsAtUnload()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_nCardCallsAtUnload;
}
