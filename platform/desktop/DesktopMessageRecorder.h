// Message boxes, recorded for tests and printed to stderr; a box never waits for a user and is
// answered with OK.
#pragma once

#include <desktop_test.h>

#include "platform/desktop/RecordList.h"

#include <atomic>

class DesktopMessageRecorder
{
public:
    static DesktopMessageRecorder& Instance();

    int ShowBox(HWND hOwner, UINT uType, LPCSTR pszCaption, LPCSTR pszText);

    RecordList<DesktopTest::MessageBoxRecord>& Boxes() { return m_boxes; }
    void SetQuiet(bool bQuiet) { m_bQuiet = bQuiet; }

private:
    DesktopMessageRecorder();

    RecordList<DesktopTest::MessageBoxRecord> m_boxes;
    std::atomic<bool> m_bQuiet;
};
