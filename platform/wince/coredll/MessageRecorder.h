// Message boxes and beeps, recorded for tests and printed to stderr; a box never waits for a user.
#pragma once

#include <wince_test.h>

#include <mutex>

class MessageRecorder
{
public:
    static MessageRecorder& Instance();

    int ShowBox(UINT uFlags, const WCHAR* pszCaption, const WCHAR* pszText);
    void Beep(UINT uType);
    void Print(const WCHAR* pszText);

    std::vector<WinceTest::MessageBoxRecord> Boxes();
    std::vector<UINT> Beeps();
    void Clear();
    void SetAnswer(int nAnswer);
    void SetQuiet(bool bQuiet);

private:
    MessageRecorder();

    std::mutex m_lock;
    std::vector<WinceTest::MessageBoxRecord> m_boxes;
    std::vector<UINT> m_beeps;
    int m_nAnswer;
    bool m_bQuiet;
};
