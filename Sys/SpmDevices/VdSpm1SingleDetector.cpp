/*
 * Supplies the single-tone variant of the coefficient detector: a table of notification codes,
 * attribute defaults, texts and result codes, plus the function that turns a firmware word into a
 * tone. The base class does the work from that table, and this class adds only its identity and
 * its two request codes.
 */
#include "Sys/SpmDevices/VdSpm1SingleDetector.h"

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1ToneDetectorRc.h"

namespace
{
// The result must stay non-negative because the base stores -1 for no detection. Sign extension
// would turn 0xFFFF into that marker; here it becomes 65535.
LONG ToneOf(WORD nWord)
{
    return static_cast<LONG>(nWord);
}

// Attributes 8-11; after the coefficients the firmware takes attribute 10 before 9.
const VdSpmDetectorClass s_class = {
    VD_SPM1_SINGLE_DETECTOR_FUNCTION,
    150,
    151,
    152,
    &ToneOf,
    4,
    {0, 1000, 200, 200},
    3,
    {2, 1, 3},
    {"Single tone detected", "Pause detected", "Decode status"},
    {"No Single tone presently detected", "Single tone is presently detected"},
    VD_RC_SINGLE_DETECTOR_NO_EVENT_TEXT,
    VD_RC_SINGLE_DETECTOR_NO_REASON_TEXT,
    VD_RC_SINGLE_DETECTOR_ATTR_TYPE_UNKNOWN,
    VD_RC_SINGLE_DETECTOR_ATTR_GET_SMALL,
    VD_RC_SINGLE_DETECTOR_ATTR_GET_UNKNOWN,
    VD_RC_SINGLE_DETECTOR_ATTR_SET_SMALL,
    VD_RC_SINGLE_DETECTOR_ATTR_SET_UNKNOWN,
    VD_RC_SINGLE_DETECTOR_ATTR_SET_RANGE};
} // namespace

const VdClassInfo VdSpm1SingleDetector::s_ClassInfo = {"VdSpm1SingleDetector", &VdSpm1SingleDetector::Create,
                                                       &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1SingleDetector::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1SingleDetector>(pParent);
}

// The base keeps a reference to the table, which therefore has static storage. With the defaults,
// init words 9 to 11 are 200, 1000 and 200.
VdSpm1SingleDetector::VdSpm1SingleDetector() : VdSpmCoefficientDetector(s_class) {}

const VdClassInfo* VdSpm1SingleDetector::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1SingleDetector::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_SINGLE_DETECTOR;
}

LONG VdSpm1SingleDetector::OnIoControl(OsaIrp* pIrp)
{
    return DetectorIoControl(pIrp, ZORTONE_SINGLE_DETECTOR_INIT, ZORTONE_SINGLE_DETECTOR_STATUS);
}
