// The device handles that the request fuzzer puts into requests: those of the driver's tree as
// enumerated after the load, those of objects that the current input created or opened, stale
// ones (objects closed again) and forged ones made from live handles.
#pragma once

#include <windows.h>

#include <vector>

#include "tests/reliability/FuzzInput.h"
#include "tests/reliability/RequestTable.h"

struct PoolHandle
{
    DWORD hHandle;
    RequestTarget kind;
};

class HandlePool
{
public:
    // The tree after a load, and handles of objects closed right after it.
    void SetTree(std::vector<PoolHandle> tree, std::vector<DWORD> stale);
    const std::vector<PoolHandle>& Tree() const { return m_tree; }

    // An object the current input created or opened.
    void AddCreated(DWORD hHandle, RequestTarget kind);
    // A created object closed: its handle is stale from now on.
    void MarkClosed(DWORD hHandle);
    // Every object the caller owned is closed.
    void MarkAllClosed();
    // The created objects still open, to be closed after the input.
    std::vector<DWORD> OpenCreated() const;
    // The input is over: what it created is forgotten.
    void EndInput();

    // The kind of a handle from the tree or created, LogicalDevice for one that is not known.
    RequestTarget KindOf(DWORD hHandle) const;

    // A handle for a field that wants the kind (EveryDevice: any), as the input chooses.
    DWORD Pick(FuzzInput& input, RequestTarget wanted) const;

private:
    std::vector<PoolHandle> Live() const;
    DWORD Forge(FuzzInput& input) const;

    std::vector<PoolHandle> m_tree;
    std::vector<PoolHandle> m_created;
    std::vector<DWORD> m_sessionStale;
    std::vector<DWORD> m_stale;
};
