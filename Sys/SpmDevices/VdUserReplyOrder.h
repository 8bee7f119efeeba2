// VdUserReplyOrder: the commands of the user-application device that are out at its signal
// processor, in the order they entered the processor's command path. The processor carries its
// commands one at a time in that order and the firmware answers each with one reply, so the
// oldest outstanding command owns the next reply. A queued command is named by its request's
// serial, a synchronous one (its caller waits in the round trip) by none. The record has its own
// lock, taken by no other lock's holder inside it.
#pragma once

#include <mutex>

#include "Osa/OsaTypes.h"

class VdUserReplyOrder
{
public:
    // Most commands out at once: one synchronous and the queued ones that a flush left behind.
    static constexpr DWORD MAX_OUTSTANDING = 8;
    // The serial of a synchronous command.
    static constexpr DWORD SYNCHRONOUS = 0;

    VdUserReplyOrder();

    // A command is about to enter the processor's path; false when the record is full.
    bool Expect(DWORD nSerial);
    // A reply came: the serial of the oldest outstanding command, which is no longer; false when
    // none is outstanding.
    bool TakeOldest(DWORD* pnSerial);
    // The command will get no reply (not taken, or its caller stopped waiting): forgotten where it
    // stands; nothing when it is not outstanding.
    void Forget(DWORD nSerial);
    bool IsOutstanding(DWORD nSerial) const;
    // Whether a queued command is out.
    bool HasQueued() const;
    DWORD Count() const;

private:
    // Under the lock: the entry at the index leaves, the later ones move up.
    void RemoveAt(DWORD nIndex);

    mutable std::mutex m_lock;
    DWORD m_anSerials[MAX_OUTSTANDING];
    DWORD m_nCount;
};
