#include "platform/wince/coredll/ThreadState.h"

namespace
{
// Read on every kernel call: the initial-exec model reaches it without a call into the loader
// (coredll is linked by every program, never loaded later).
thread_local ThreadState* t_pAttached __attribute__((tls_model("initial-exec"))) = nullptr;
std::atomic<DWORD> g_nNextThreadId{0x100};
} // namespace

ThreadState::ThreadState()
    : m_dwLastError(0), m_nPriority256(kDefaultPriority256), m_dwPermissions(kOwnProcessPermission),
      m_dwThreadId(NextThreadId()), m_nWakeUps(0)
{
}

ThreadState& ThreadState::Current()
{
    if (t_pAttached == nullptr)
    {
        thread_local ThreadState t_own;
        t_pAttached = &t_own;
    }
    return *t_pAttached;
}

void ThreadState::Attach(ThreadState* pState)
{
    t_pAttached = pState;
}

DWORD ThreadState::NextThreadId()
{
    // Ids advance by 4 like handle values, never 0.
    return g_nNextThreadId.fetch_add(4);
}
