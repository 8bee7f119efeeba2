/*
 * Stands in for the user and the speaker: a box or beep is appended to a list under one mutex, and
 * a test reads copies of those lists back. ShowBox returns at once with the answer set beforehand,
 * IDOK until SetAnswer changes it. Quiet mode stops the stderr output but not the recording.
 */
#include "platform/wince/coredll/MessageRecorder.h"

#include "platform/wince/coredll/TextConvert.h"

#include <stdio.h>

namespace
{
// A box without caption shows this one.
const char16_t kDefaultCaption[] = u"Error";
} // namespace

MessageRecorder& MessageRecorder::Instance()
{
    static MessageRecorder s_recorder;
    return s_recorder;
}

MessageRecorder::MessageRecorder() : m_nAnswer(IDOK), m_bQuiet(false) {}

int MessageRecorder::ShowBox(UINT uFlags, const WCHAR* pszCaption, const WCHAR* pszText)
{
    // The record owns copies of both strings; a null caption or text is replaced first, as a
    // string cannot be built from null.
    WinceTest::MessageBoxRecord record{uFlags, pszCaption != nullptr ? pszCaption : kDefaultCaption,
                                       pszText != nullptr ? pszText : u""};
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bQuiet)
    {
        fprintf(stderr, "[MessageBox 0x%X] %s: %s\n", uFlags, TextConvert::ToUtf8(record.caption).c_str(),
                TextConvert::ToUtf8(record.text).c_str());
    }
    m_boxes.push_back(record);
    return m_nAnswer;
}

void MessageRecorder::Beep(UINT uType)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_beeps.push_back(uType);
}

void MessageRecorder::Print(const WCHAR* pszText)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bQuiet)
    {
        fputs(TextConvert::ToUtf8(pszText).c_str(), stderr);
    }
}

std::vector<WinceTest::MessageBoxRecord> MessageRecorder::Boxes()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_boxes;
}

std::vector<UINT> MessageRecorder::Beeps()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_beeps;
}

// Forgets the records only; the answer and the quiet flag stay as they were set.
void MessageRecorder::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_boxes.clear();
    m_beeps.clear();
}

void MessageRecorder::SetAnswer(int nAnswer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nAnswer = nAnswer;
}

void MessageRecorder::SetQuiet(bool bQuiet)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bQuiet = bQuiet;
}
