/*
 * Copies a shell start request into a record that owns its texts, and adds it to one list shared
 * by the process.
 */
#include "platform/desktop/LaunchRecorder.h"

namespace
{
std::string TextOf(LPCSTR psz)
{
    return psz != nullptr ? psz : "";
}
} // namespace

LaunchRecorder& LaunchRecorder::Instance()
{
    static LaunchRecorder s_recorder;
    return s_recorder;
}

void LaunchRecorder::Record(const SHELLEXECUTEINFOA& info)
{
    DesktopTest::ShellLaunchRecord record;
    record.cbSize = info.cbSize;
    record.fMask = info.fMask;
    record.hwnd = info.hwnd;
    // The flag tells a null verb from an empty one, as TextOf turns both into ""; bDirectory does
    // the same for the folder.
    record.bVerb = info.lpVerb != nullptr;
    record.verb = TextOf(info.lpVerb);
    record.file = TextOf(info.lpFile);
    record.parameters = TextOf(info.lpParameters);
    record.bDirectory = info.lpDirectory != nullptr;
    record.directory = TextOf(info.lpDirectory);
    record.nShow = info.nShow;
    // True only if these unused inputs and hProcess were left at zero.
    record.bOtherFieldsZero = info.lpIDList == nullptr && info.lpClass == nullptr &&
                              info.hkeyClass == nullptr && info.dwHotKey == 0 && info.hIcon == nullptr &&
                              info.hProcess == nullptr;
    m_launches.Add(record);
}
