// Message boxes, recorded for tests and printed to stderr; a box never waits for a user and is
// answered with OK.
#pragma once

#include <desktop_test.h>

#include <mutex>

class MessageRecorder
{
public:
    static MessageRecorder& Instance();

    int ShowBox(HWND hOwner, UINT uType, LPCSTR pszCaption, LPCSTR pszText);

    std::vector<DesktopTest::MessageBoxRecord> Boxes();
    void Clear();
    void SetQuiet(bool bQuiet);

private:
    MessageRecorder();

    std::mutex m_lock;
    std::vector<DesktopTest::MessageBoxRecord> m_boxes;
    bool m_bQuiet;
};
