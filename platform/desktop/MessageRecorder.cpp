/*
 * Answers a message box with IDOK straight away, after building its record and printing it unless
 * quiet. One instance, made on first use, serves all callers.
 */
#include "platform/desktop/MessageRecorder.h"

#include <stdio.h>

namespace
{
// A box without caption shows this one.
const char kDefaultCaption[] = "Error";
} // namespace

MessageRecorder& MessageRecorder::Instance()
{
    static MessageRecorder s_recorder;
    return s_recorder;
}

MessageRecorder::MessageRecorder() : m_bQuiet(false)
{
}

int MessageRecorder::ShowBox(HWND hOwner, UINT uType, LPCSTR pszCaption, LPCSTR pszText)
{
    // A null caption becomes "Error" and a null text "", while an empty caption stays empty.
    DesktopTest::MessageBoxRecord record{hOwner, uType, pszCaption != nullptr ? pszCaption : kDefaultCaption,
                                         pszText != nullptr ? pszText : ""};
    if (!m_bQuiet) {
        fprintf(stderr, "[MessageBox 0x%X] %s: %s\n", uType, record.caption.c_str(), record.text.c_str());
    }
    m_boxes.Add(record);
    return IDOK;
}
