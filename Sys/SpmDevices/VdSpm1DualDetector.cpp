/*
 * Fits the coefficient-based detector to the firmware's dual-tone detector. A constant table gives
 * the base class its function code, texts, result codes and attribute data, together with a
 * pointer to DigitOf, which turns a pair of frequency indices into a digit. Requests are passed to
 * the base with the two request codes of this detector, so the digit arithmetic is the one
 * calculation made here.
 */
#include "Sys/SpmDevices/VdSpm1DualDetector.h"

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1ToneDetectorRc.h"

namespace
{
constexpr LONG NO_DIGIT = -1;
constexpr DWORD INDEX_SHIFT = 8;
constexpr WORD INDEX_MASK = 0xFF;

// Attributes 8-12; after the coefficients the firmware takes 9-12 in order.
const VdSpmDetectorClass s_class = {VD_SPM1_DUAL_DETECTOR_FUNCTION,
                                    153,
                                    154,
                                    155,
                                    &VdSpm1DualDetector::DigitOf,
                                    5,
                                    {0, 800, 200, 150, 150},
                                    4,
                                    {1, 2, 3, 4},
                                    {"Dual tone detected", "Pause detected", "Decode status"},
                                    {"No Dual tone presently detected", "Dual tone is presently detected"},
                                    VD_RC_DUAL_DETECTOR_NO_EVENT_TEXT,
                                    VD_RC_DUAL_DETECTOR_NO_REASON_TEXT,
                                    VD_RC_DUAL_DETECTOR_ATTR_TYPE_UNKNOWN,
                                    VD_RC_DUAL_DETECTOR_ATTR_GET_SMALL,
                                    VD_RC_DUAL_DETECTOR_ATTR_GET_UNKNOWN,
                                    VD_RC_DUAL_DETECTOR_ATTR_SET_SMALL,
                                    VD_RC_DUAL_DETECTOR_ATTR_SET_UNKNOWN,
                                    VD_RC_DUAL_DETECTOR_ATTR_SET_RANGE};
} // namespace

const VdClassInfo VdSpm1DualDetector::s_ClassInfo = {"VdSpm1DualDetector", &VdSpm1DualDetector::Create,
                                                     &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1DualDetector::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1DualDetector>(pParent);
}

VdSpm1DualDetector::VdSpm1DualDetector() : VdSpmCoefficientDetector(s_class) {}

const VdClassInfo* VdSpm1DualDetector::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1DualDetector::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_DUAL_DETECTOR;
}

LONG VdSpm1DualDetector::OnIoControl(OsaIrp* pIrp)
{
    return DetectorIoControl(pIrp, ZORTONE_DUAL_DETECTOR_INIT, ZORTONE_DUAL_DETECTOR_STATUS);
}

LONG VdSpm1DualDetector::DigitOf(WORD nIndexPair)
{
    // One index sits in the high byte and the other in the low byte.
    LONG i = nIndexPair >> INDEX_SHIFT;
    LONG j = nIndexPair & INDEX_MASK;
    // Sorted so that i is the smaller index: both orders of a pair give the same digit.
    if (i > j)
    {
        const LONG k = i;
        i = j;
        j = k;
    }
    // After the swap j is the larger index, so testing it covers both.
    if (i == j || j >= static_cast<LONG>(VD_SPM_DETECTOR_COEFFICIENTS))
    {
        return NO_DIGIT;
    }
    // Pairs are numbered by their larger index: j * (j - 1) / 2 pairs come before those of j.
    // 0x0502 is sorted to i = 2, j = 5 and gives 10 + 2 + 1 = 13; the pair 0, 1 gives 1 and the
    // pair 4, 5 gives 15.
    return j * (j - 1) / 2 + i + 1;
}
