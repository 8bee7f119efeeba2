// Programs started through the shell: each start is recorded with its execute record, as the
// started program would have seen it; nothing runs.
#pragma once

#include <desktop_test.h>
#include <shellapi.h>

#include <mutex>

class LaunchRecorder
{
public:
    static LaunchRecorder& Instance();

    void Record(const SHELLEXECUTEINFOA& info);
    std::vector<DesktopTest::ShellLaunchRecord> Launches();
    void Clear();

private:
    std::mutex m_lock;
    std::vector<DesktopTest::ShellLaunchRecord> m_launches;
};
