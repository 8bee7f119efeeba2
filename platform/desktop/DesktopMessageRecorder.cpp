/*
 * Turns a message box into a record and, unless quiet, a line on stderr, then answers at once. All
 * callers share one recorder, so boxes from the whole process end up in the same list.
 */
#include "platform/desktop/DesktopMessageRecorder.h"

#include <stdio.h>

namespace
{
// A box without caption shows this one.
const char kDefaultCaption[] = "Error";
} // namespace

DesktopMessageRecorder& DesktopMessageRecorder::Instance()
{
    static DesktopMessageRecorder s_recorder;
    return s_recorder;
}

DesktopMessageRecorder::DesktopMessageRecorder() : m_bQuiet(false) {}

int DesktopMessageRecorder::ShowBox(HWND hOwner, UINT uType, LPCSTR pszCaption, LPCSTR pszText)
{
    // Null pointers are replaced first, because the record's strings cannot be built from null.
    DesktopTest::MessageBoxRecord record{hOwner, uType, pszCaption != nullptr ? pszCaption : kDefaultCaption,
                                         pszText != nullptr ? pszText : ""};
    if (!m_bQuiet)
    {
        fprintf(stderr, "[MessageBox 0x%X] %s: %s\n", uType, record.caption.c_str(), record.text.c_str());
    }
    m_boxes.Add(record);
    return IDOK;
}
