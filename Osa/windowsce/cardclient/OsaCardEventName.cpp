/*
 * Turns a Card Services event code into fixed text by searching a constant table from the top.
 */
#include "Osa/windowsce/cardclient/OsaCardEventName.h"

namespace
{

struct OsaEventName
{
    CARD_EVENT nCode;
    const char* pszName;
};

// Several names end in "!", which is part of the text that callers receive, so a comparison with
// the bare constant name would fail for those rows. The rows need no order, since the search
// compares the codes one by one.
constexpr OsaEventName kEventNames[] = {
    {CE_BATTERY_DEAD, "CE_BATTERY_DEAD"},
    {CE_BATTERY_LOW, "CE_BATTERY_LOW"},
    {CE_CARD_LOCK, "CE_CARD_LOCK"},
    {CE_CARD_READY, "CE_CARD_READY"},
    {CE_CARD_REMOVAL, "CE_CARD_REMOVAL"},
    {CE_CARD_UNLOCK, "CE_CARD_UNLOCK"},
    {CE_EJECTION_COMPLETE, "CE_EJECTION_COMPLETE!"},
    {CE_EJECTION_REQUEST, "CE_EJECTION_REQUEST!"},
    {CE_INSERTION_COMPLETE, "CE_INSERTION_COMPLETE!"},
    {CE_INSERTION_REQUEST, "CE_INSERTION_REQUEST!"},
    {CE_PM_RESUME, "CE_PM_RESUME!"},
    {CE_PM_SUSPEND, "CE_PM_SUSPEND!"},
    {CE_EXCLUSIVE_COMPLETE, "CE_EXCLUSIVE_COMPLETE"},
    {CE_EXCLUSIVE_REQUEST, "CE_EXCLUSIVE_REQUEST"},
    {CE_RESET_PHYSICAL, "CE_RESET_PHYSICAL"},
    {CE_RESET_REQUEST, "CE_RESET_REQUEST"},
    {CE_CARD_RESET, "CE_CARD_RESET"},
    {CE_MTD_REQUEST, "CE_MTD_REQUEST!"},
    {CE_CLIENT_INFO, "CE_CLIENT_INFO!"},
    {CE_TIMER_EXPIRED, "CE_TIMER_EXPIRED!"},
    {CE_SS_UPDATED, "CE_SS_UPDATED!"},
    {CE_WRITE_PROTECT, "CE_WRITE_PROTECT"},
    {CE_CARD_INSERTION, "CE_CARD_INSERTION"},
    {CE_RESET_COMPLETE, "CE_RESET_COMPLETE"},
    {CE_ERASE_COMPLETE, "CE_ERASE_COMPLETE!"},
    {CE_REGISTRATION_COMPLETE, "CE_REGISTRATION_COMPLETE"},
    {CE_STATUS_CHANGE_INTERRUPT, "CE_STATUS_CHANGE_INTERRUPT"},
};

constexpr const char* kUnknownEvent = "UnknownEvent!";

} // namespace

// Returns a pointer to a string literal, in the unknown case too, so the caller need not check for
// null and must not free it.
const char* OsaCardEventName(CARD_EVENT nCode)
{
    for (const OsaEventName& row : kEventNames)
    {
        if (row.nCode == nCode)
        {
            return row.pszName;
        }
    }
    return kUnknownEvent;
}
