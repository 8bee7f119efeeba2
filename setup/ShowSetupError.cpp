/*
 * Fetches a message and the caption from the module's string table and blocks in a message box
 * until the user closes it.
 */
#include "setup/ShowSetupError.h"

#include "setup/SetupModule.h"
#include "setup/ZorSetupText.h"

namespace
{
constexpr int kTextSize = 260;
constexpr int kCaptionSize = 20;
} // namespace

void ShowSetupError(UINT nTextId)
{
    // Zeroed, so a text that cannot be loaded shows as empty.
    CHAR szText[kTextSize] = {};
    CHAR szCaption[kCaptionSize] = {};
    LoadStringA(SetupInstance(), nTextId, szText, kTextSize);
    LoadStringA(SetupInstance(), IDS_ERROR_CAPTION, szCaption, kCaptionSize);
    MessageBoxA(nullptr, szText, szCaption, MB_OK);
}
