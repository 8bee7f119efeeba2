// Test helper: runs a function on a thread of the kernel stand-in.
#pragma once

#include <functional>

#include "Osa/OsaThread.h"

class OsaTestThread
{
public:
    explicit OsaTestThread(std::function<void()> fn) : m_fn(std::move(fn)), m_hThread(nullptr)
    {
        OsaCreateThread(&OsaTestThread::Run, this, 0, &m_hThread);
    }
    ~OsaTestThread() { Join(); }
    OsaTestThread(const OsaTestThread&) = delete;
    OsaTestThread& operator=(const OsaTestThread&) = delete;

    bool Started() const { return m_hThread != nullptr; }

    void Join()
    {
        if (m_hThread != nullptr)
        {
            OsaWaitForHandle(m_hThread, -1);
            OsaCloseHandle(m_hThread);
            m_hThread = nullptr;
        }
    }

    HANDLE GetHandle() const { return m_hThread; }

private:
    static DWORD Run(void* pArgument)
    {
        static_cast<OsaTestThread*>(pArgument)->m_fn();
        return 0;
    }

    std::function<void()> m_fn;
    HANDLE m_hThread;
};

// Runs fn on a thread of its own and waits for it to end.
inline void RunOnOtherThread(std::function<void()> fn)
{
    OsaTestThread thread(std::move(fn));
}
