// The card models that the driver knows by the part number in the card's identification text.
#pragma once

#include "Osa/OsaTypes.h"

struct OsaCardModel
{
    const WCHAR* pszPartNumber;
    WORD nDeviceId;
    const char* pszDetectedFormat; // trace with the identification text
};

// The first model of the table whose part number the text contains; null for none.
const OsaCardModel* OsaIdentifyCard(const WCHAR* pszIdentification);
