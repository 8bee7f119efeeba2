/*
 * Brings a PCMCIA card into a quiet state, reads its identity texts and answers the attributes
 * built on them. OnInit disables interrupts, holds the chips in reset and selects a known page
 * before it reads anything, because the identity lies in the paged register space. The serial
 * number is read first, since AssumeRevision compares it to decide whether a missing revision may
 * be replaced. The texts then stay in members, from which the attribute methods answer without
 * going back to the card.
 */
#include "Sys/NicPcmcia/VdNicPcmcia.h"

#include <string.h>

#include <ZorAttributes.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaPort.h"
#include "Sys/Nic/VdAttributeAnswer.h"
#include "Sys/NicPcmcia/VdNicPcmciaRc.h"

const VdClassInfo VdNicPcmcia::s_ClassInfo = {"VdNicPcmcia", &VdNicPcmcia::Create, &VdNic::s_ClassInfo, 0};

VdDevice* VdNicPcmcia::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdNicPcmcia>(pParent);
}

// The page shadow is not yet matched to the card here; OnInit writes the shadow and the page
// register together.
VdNicPcmcia::VdNicPcmcia() : m_nCpi(0), m_nPageShadow(0), m_bInDpcRun(false), m_nDpcRunNumber(0) {}

VdNicPcmcia::~VdNicPcmcia() = default;

const VdClassInfo* VdNicPcmcia::GetClassInfo() const
{
    return &s_ClassInfo;
}

bool VdNicPcmcia::IsPcmciaBoard() const
{
    return true;
}

// --- Identity ------------------------------------------------------------------------------------

ZorRc VdNicPcmcia::ReadIdentity(DWORD nAddress, DWORD nLength, BYTE* pBuffer, ZorRc rcNotProgrammed)
{
    for (DWORD i = 0; i < nLength; ++i)
    {
        BYTE nByte = 0;
        (void)ReadReg8(nAddress + i, &nByte);
        // Only the first byte decides whether the field was programmed. On an erased field the
        // buffer stays untouched; an erased value further on is copied like any other byte.
        if (i == 0 && nByte == VD_NICPC_IDENTITY_ERASED)
        {
            return rcNotProgrammed;
        }
        pBuffer[i] = nByte;
    }
    return ZOR_S_OK;
}

ZorRc VdNicPcmcia::ReadSerialNumber(BYTE* pBuffer)
{
    return ReadIdentity(VD_NICPC_ID_SERIAL_NUMBER, VD_NIC_SERIAL_NUMBER_CB, pBuffer,
                        VD_RC_NICPC_SERIAL_NOT_PROGRAMMED);
}

ZorRc VdNicPcmcia::ReadFirmwareBuildRev(BYTE* pBuffer)
{
    return ReadIdentity(VD_NICPC_ID_FIRMWARE_BUILD, VD_NIC_FIRMWARE_BUILD_CB, pBuffer,
                        VD_RC_NICPC_FIRMWARE_NOT_PROGRAMMED);
}

ZorRc VdNicPcmcia::ReadCisRev(BYTE* pBuffer)
{
    return ReadIdentity(VD_NICPC_ID_CIS_REV, VD_NICPC_CIS_REV_CB, pBuffer,
                        VD_RC_NICPC_CIS_REV_NOT_PROGRAMMED);
}

ZorRc VdNicPcmcia::ReadUserString(BYTE* pBuffer)
{
    return ReadIdentity(VD_NICPC_ID_USER_STRING, VD_NIC_USER_STRING_CB, pBuffer,
                        VD_RC_NICPC_USER_STRING_NOT_PROGRAMMED);
}

ZorRc VdNicPcmcia::AssumeRevision(ZorRc rcRead, const char* pszTrace, BYTE* pField, DWORD cbField)
{
    // A text that was read successfully is kept, whatever the serial number is.
    if (ZOR_SUCCESS(rcRead))
    {
        return rcRead;
    }
    // Any other card gets its read failure back, and OnInit then fails with it.
    if (!m_serialNumber.Equals(VD_NICPC_UNREVISED_SERIAL_NUMBER))
    {
        return rcRead;
    }
    OSA_TRACE("%s\n", pszTrace);
    (void)pszTrace;
    // The field is cleared first because the copy below leaves out the NUL: it writes the three
    // characters of "1.0", and the zeros after them end the text. The field must therefore be
    // longer than three bytes.
    memset(pField, 0, cbField);
    memcpy(pField, VD_NICPC_ASSUMED_REVISION, sizeof(VD_NICPC_ASSUMED_REVISION) - 1);
    return ZOR_S_OK;
}

ZorRc VdNicPcmcia::OnInit()
{
    ZorRc rc = VdNic::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Every source and the card interrupt disabled, every chip held in reset, page 0.
    (void)WriteCtrlReg8(VD_NICPC_IER, VD_NICPC_IER_ALL_DISABLED);
    (void)WriteCtrlReg8(VD_NICPC_RST, VD_NICPC_RST_ALL_ASSERTED);
    (void)WriteCtrlReg8(VD_NICPC_GP, VD_NICPC_GP_CLEARED);
    {
        // Shadow and register change under one lock, so that no other thread sees them differ. The
        // block releases the mutex before the identity reads below, which select pages themselves.
        OsaLockGuard registerLock(&m_registerMutex);
        m_nPageShadow = VD_NICPC_PAGE_CLEARED;
        (void)WriteCtrlReg8(VD_NICPC_PAGE, m_nPageShadow);
    }

    // A card without a serial number does not start, and the revision fallback below depends on
    // this text.
    rc = ReadSerialNumber(m_serialNumber.Bytes());
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("ReadSerialNumber returns %#X\n", (unsigned)rc);
        return rc;
    }
    // The read runs first, as an argument of the call; AssumeRevision then gets its result and the
    // same field, to keep or to overwrite.
    rc = AssumeRevision(ReadFirmwareBuildRev(m_firmwareBuild.Bytes()), "No FirmwareBuildRev. Assuming 1.0",
                        m_firmwareBuild.Bytes(), VD_NIC_FIRMWARE_BUILD_CB);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    if (GetDeviceId() == VD_NICPC_STANDARD_DEVICE_ID && m_firmwareBuild.Equals(VD_NICPC_ASSUMED_REVISION))
    {
        (void)ModifyCtrlReg8(VD_NICPC_COR, VD_NICPC_COR_LEVEL_IRQ, 0, nullptr);
    }
    rc = AssumeRevision(ReadCisRev(m_cisRevision.Bytes()), "No CisRev. Assuming 1.0", m_cisRevision.Bytes(),
                        VD_NICPC_CIS_REV_CB);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The user string is optional: its absence is traced and start-up still succeeds.
    if (ZOR_FAILED(ReadUserString(m_userString.Bytes())))
    {
        OSA_TRACE("No User String programmed\n");
    }
    return ZOR_S_OK;
}

// --- Enable, disable ---------------------------------------------------------------------------------

ZorRc VdNicPcmcia::OnSyncEnable(DWORD nArgument)
{
    SetCardInterruptEnable(true);
    return VdNic::OnSyncEnable(nArgument);
}

ZorRc VdNicPcmcia::OnSyncDisable(DWORD nArgument)
{
    // The card interrupt goes off before the base class does its part of the disabling.
    SetCardInterruptEnable(false);
    return VdNic::OnSyncDisable(nArgument);
}

// --- Attributes --------------------------------------------------------------------------------------

ZorRc VdNicPcmcia::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    // The text sizes include the NUL, so a CIS revision of "1.0" is announced with 4 bytes. The
    // accessory is the one text here that is reported as writable.
    switch (nId)
    {
    case ZOR_ATTR_BRD_CIS_REV:
        return VdAttributeAnswer::Type(ZOR_ATTR_TYPE_STRING, m_cisRevision.Length() + 1, true, pnType, pnSize,
                                       pbReadOnly);
    case ZOR_ATTR_BRD_SOCKET:
        return VdAttributeAnswer::Type(ZOR_ATTR_TYPE_UINT32, sizeof(DWORD), true, pnType, pnSize, pbReadOnly);
    case ZOR_ATTR_BRD_DONGLE:
        return VdAttributeAnswer::Type(ZOR_ATTR_TYPE_STRING, m_donglePartNumber.Length() + 1, false, pnType,
                                       pnSize, pbReadOnly);
    default:
        return VdNic::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
}

ZorRc VdNicPcmcia::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    switch (nId)
    {
    case ZOR_ATTR_BRD_CIS_REV:
        return VdAttributeAnswer::Text(m_cisRevision, pBuffer, cbBuffer, pcbReturned,
                                       VD_RC_NICPC_ATTR_CIS_REV_SMALL);
    case ZOR_ATTR_BRD_SOCKET:
    {
        const OsaDevice* pRecord = GetExternalDeviceRep();
        // Without a device record the socket is -1, which the caller receives as the unsigned
        // value 0xFFFFFFFF.
        DWORD nSocket = static_cast<DWORD>(pRecord != nullptr ? pRecord->m_nSocketNumber : -1);
        return VdAttributeAnswer::Word(nSocket, pBuffer, cbBuffer, pcbReturned,
                                       VD_RC_NICPC_ATTR_SOCKET_SMALL);
    }
    // This answers the stored part number, which is set by software through SetDonglePartNumber;
    // the card is not asked for it.
    case ZOR_ATTR_BRD_DONGLE:
        return VdAttributeAnswer::Text(m_donglePartNumber, pBuffer, cbBuffer, pcbReturned,
                                       VD_RC_NICPC_ATTR_DONGLE_SMALL);
    default:
        return VdNic::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
}
