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
    DesktopTest::MessageBoxRecord record{hOwner, uType, pszCaption != nullptr ? pszCaption : kDefaultCaption,
                                         pszText != nullptr ? pszText : ""};
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bQuiet) {
        fprintf(stderr, "[MessageBox 0x%X] %s: %s\n", uType, record.caption.c_str(), record.text.c_str());
    }
    m_boxes.push_back(record);
    return IDOK;
}

std::vector<DesktopTest::MessageBoxRecord> MessageRecorder::Boxes()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_boxes;
}

void MessageRecorder::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_boxes.clear();
}

void MessageRecorder::SetQuiet(bool bQuiet)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bQuiet = bQuiet;
}
