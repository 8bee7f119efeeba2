// Programs started through the shell: each start is recorded with its execute record, as the
// started program would have seen it; nothing runs.
#pragma once

#include <desktop_test.h>
#include <shellapi.h>

#include "platform/desktop/RecordList.h"

class LaunchRecorder
{
public:
    static LaunchRecorder& Instance();

    void Record(const SHELLEXECUTEINFOA& info);
    RecordList<DesktopTest::ShellLaunchRecord>& Launches() { return m_launches; }

private:
    RecordList<DesktopTest::ShellLaunchRecord> m_launches;
};
