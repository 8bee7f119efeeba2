/*
 * Models the card behind one lock and splits each port access into bytes that go to a control
 * register, identity memory or an attached chip. Public methods take the lock, and the private
 * helpers expect it to be held already. The lock is not recursive, so a helper, chip or step that
 * calls a locking method would wait for itself forever. Methods that can move the interrupt line
 * use LineWatchLock, which compares the line at each release and reports a rise; the others use a
 * plain guard.
 */
#include "platform/card/pcmcia/SimCard.h"

#include "platform/card/pcmcia/CisBuilder.h"
#include "platform/card/pcmcia/CisParser.h"

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kByteBits = 8;
constexpr std::uint8_t kByteMask = 0xFF;

// The separator depends on what is already in *pId, not on the part's position. "Big Card" and
// "X1" give "Big_Card-X1"; an empty first part adds no hyphen, while an empty middle part, as in
// "A", "", "B", gives "A--B".
void AppendIdentificationPart(const std::string& text, std::string* pId)
{
    if (!pId->empty())
    {
        pId->push_back('-');
    }
    for (char c : text)
    {
        pId->push_back(c == ' ' ? '_' : c);
    }
}

} // namespace

class SimCard::LineWatchLock
{
public:
    explicit LineWatchLock(SimCard* pCard) : m_pCard(pCard), m_lock(pCard->m_mtxCard) {}
    // The order matters. The line is compared while the lock still protects the card's state, and
    // the listener runs after the unlock, so it may call back into the card without waiting on its
    // own thread. The explicit unlock also leaves m_lock nothing to release when it is destroyed.
    ~LineWatchLock()
    {
        const bool bRose = m_pCard->NoteLineLocked();
        m_lock.unlock();
        const LineRaisedListener pfnListener = m_pCard->m_pfnLineRaised.load();
        if (bRose && pfnListener != nullptr)
        {
            pfnListener();
        }
    }
    LineWatchLock(const LineWatchLock&) = delete;
    LineWatchLock& operator=(const LineWatchLock&) = delete;

private:
    SimCard* m_pCard;
    std::unique_lock<OrderedLock> m_lock;
};

// The page map has no default constructor, so it is built here from the model and then again by
// Insert, which does the full set-up.
SimCard::SimCard(CardModel model) : m_eModel(model), m_oPagedMap(CardModels::Traits(model))
{
    Insert(model);
}

void SimCard::Insert(CardModel model)
{
    LineWatchLock lock(this);
    m_eModel = model;
    m_oPagedMap = PagedWindowMap(CardModels::Traits(model));
    // Reads m_eModel, so it must come after the assignment above. The open-bus value, the listener
    // and the access log are not touched by a new card.
    LoadModelDefaults();
    m_bInserted = true;
    m_bGone = false;
    m_bAbsent = false;
    m_nTimerPending = 0;
    m_aScriptedPending.clear();
    PowerOn();
}

void SimCard::Remove()
{
    LineWatchLock lock(this);
    // Goes through the edge logic, so a chip whose reset bit was already set is not told again.
    // The other registers keep their contents until the next Insert, but Responds hides them from
    // the ports.
    SetResetRegister(kPowerOnRst);
    m_bInserted = false;
}

bool SimCard::IsInserted() const
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    return m_bInserted;
}

CardModel SimCard::Model() const
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    return m_eModel;
}

std::vector<std::uint8_t> SimCard::CisImage() const
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    return m_aCis;
}

void SimCard::SelectCis(CisSet set)
{
    std::vector<std::uint8_t> image;
    // Built before the lock is taken, because Model() takes the same lock itself.
    const bool bBuilt = CisBuilder::Build(CisSets::Describe(set, Model()), &image);
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    // A failed build leaves the card with an empty CIS, not with the one it had before.
    m_aCis = bBuilt ? image : std::vector<std::uint8_t>();
}

void SimCard::SetCisImage(const std::vector<std::uint8_t>& image)
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    m_aCis = image;
}

std::string SimCard::IdentificationText() const
{
    std::vector<CisTuple> tuples;
    // Works on a copy of the image, so the card's lock is free again while the tuples are parsed.
    CisTupleChain::List(CisImage(), &tuples);
    for (const CisTuple& tuple : tuples)
    {
        CisVersion1 version;
        // The first VERS_1 tuple that parses decides the text; one that fails to parse is skipped
        // and the search goes on.
        if (tuple.code != CISTPL_VERS_1 || !CisParser::ParseVersion1(tuple, &version))
        {
            continue;
        }
        std::string id;
        AppendIdentificationPart(version.manufacturer, &id);
        AppendIdentificationPart(version.product, &id);
        for (const std::string& text : version.additional)
        {
            AppendIdentificationPart(text, &id);
        }
        return id;
    }
    return std::string();
}

void SimCard::WriteConfigOption(std::uint8_t value)
{
    // Control register 0 shares m_nCor, so both ways of writing it show the same value. This one
    // makes no log entry.
    LineWatchLock lock(this);
    if (Responds())
    {
        m_nCor = value;
    }
}

std::uint8_t SimCard::ConfigOption() const
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    return m_nCor;
}

std::uint8_t SimCard::Read8(CardWindow window, std::uint32_t offset)
{
    LineWatchLock lock(this);
    // The value is computed before the lock object is destroyed, so the line is compared after any
    // effect of the read, such as a scripted pending value being used up.
    return static_cast<std::uint8_t>(ReadLocked(window, offset, sizeof(std::uint8_t)));
}

std::uint16_t SimCard::Read16(CardWindow window, std::uint32_t offset)
{
    LineWatchLock lock(this);
    return static_cast<std::uint16_t>(ReadLocked(window, offset, sizeof(std::uint16_t)));
}

std::uint32_t SimCard::Read32(CardWindow window, std::uint32_t offset)
{
    LineWatchLock lock(this);
    return ReadLocked(window, offset, sizeof(std::uint32_t));
}

void SimCard::Write8(CardWindow window, std::uint32_t offset, std::uint8_t value)
{
    LineWatchLock lock(this);
    WriteLocked(window, offset, sizeof(std::uint8_t), value);
}

void SimCard::Write16(CardWindow window, std::uint32_t offset, std::uint16_t value)
{
    LineWatchLock lock(this);
    WriteLocked(window, offset, sizeof(std::uint16_t), value);
}

void SimCard::Write32(CardWindow window, std::uint32_t offset, std::uint32_t value)
{
    LineWatchLock lock(this);
    WriteLocked(window, offset, sizeof(std::uint32_t), value);
}

std::uint32_t SimCard::ReadLocked(CardWindow window, std::uint32_t offset, std::uint32_t width)
{
    // The page is the one selected when the access starts.
    const std::uint32_t nPage = LoggedPage(window);
    std::uint32_t nValue = 0;
    for (std::uint32_t i = 0; i < width; ++i)
    {
        // The byte at the lowest offset is the lowest byte: 0x34 at o and 0x12 at o + 1 read as
        // 0x1234.
        nValue |= static_cast<std::uint32_t>(ReadByte(window, offset + i)) << (kByteBits * i);
    }
    m_oLog.Record({window, offset, width, AccessDirection::Read, nValue, nPage});
    return nValue;
}

void SimCard::WriteLocked(CardWindow window, std::uint32_t offset, std::uint32_t width, std::uint32_t value)
{
    // Recorded before the bytes go out and whatever becomes of them, so writes to a removed card
    // are logged too.
    m_oLog.Record({window, offset, width, AccessDirection::Write, value, LoggedPage(window)});
    for (std::uint32_t i = 0; i < width; ++i)
    {
        WriteByte(window, offset + i, static_cast<std::uint8_t>((value >> (kByteBits * i)) & kByteMask));
    }
}

std::uint8_t SimCard::ReadByte(CardWindow window, std::uint32_t offset)
{
    if (!Responds())
    {
        // A card that is out or gone answers with this fixed value, while an inserted card with
        // nothing at the offset answers with the adjustable m_nOpenBus.
        return kRemovedCardValue;
    }
    if (window == CardWindow::Control)
    {
        // A wide access may run past the window. A 32-bit read at offset 14 takes two bytes from
        // registers 14 and 15 and fills the upper two with the open-bus value.
        return offset < kControlWindowSize ? ReadControl(offset) : m_nOpenBus;
    }
    return ReadPaged(offset);
}

void SimCard::WriteByte(CardWindow window, std::uint32_t offset, std::uint8_t value)
{
    if (!Responds())
    {
        return;
    }
    if (window == CardWindow::Control)
    {
        if (offset < kControlWindowSize)
        {
            WriteControl(offset, value);
        }
        return;
    }
    WritePaged(offset, value);
}

// Tells which registers are plainly backed by m_aControl. COR and CPI are left out because
// ControlValue answers them first, and for CPI this also means that a write is dropped.
bool SimCard::ControlRegisterExists(std::uint32_t index) const
{
    switch (index)
    {
    case VD_NICPC_IER:
    case VD_NICPC_RST:
    case VD_NICPC_GP:
    case VD_NICPC_PAGE:
        return true;
    case VD_B2MP_CLKCTL:
        return CardModels::Traits(m_eModel).hasClockControl;
    default:
        return false;
    }
}

// Has no side effects, so PeekControlRegister can share it with real reads. A register that the
// model lacks reads 0, even if PowerOn stored a value in its slot.
std::uint8_t SimCard::ControlValue(std::uint32_t index) const
{
    if (index == VD_NICPC_COR)
    {
        return m_nCor;
    }
    if (index == VD_NICPC_CPI)
    {
        return NextPendingRead();
    }
    return ControlRegisterExists(index) ? m_aControl[index] : 0;
}

std::uint8_t SimCard::ReadControl(std::uint32_t index)
{
    const std::uint8_t value = ControlValue(index);
    if (index == VD_NICPC_CPI && !m_aScriptedPending.empty())
    {
        // Removed only after its value was taken. The next scripted or live value now drives the
        // interrupt line, so a read can raise or drop it.
        m_aScriptedPending.pop_front();
    }
    return value;
}

void SimCard::WriteControl(std::uint32_t index, std::uint8_t value)
{
    if (index == VD_NICPC_COR)
    {
        m_nCor = value;
    }
    else if (index == VD_NICPC_RST)
    {
        SetResetRegister(value);
    }
    else if (ControlRegisterExists(index))
    {
        m_aControl[index] = value;
    }
}

std::uint8_t SimCard::ReadPaged(std::uint32_t offset)
{
    const PagedTarget target = m_oPagedMap.Route(SelectedPage(), offset);
    // Stays the answer for unrouted offsets and for a chip slot with nothing attached.
    std::uint8_t value = m_nOpenBus;
    if (target.kind == PagedTargetKind::Identity)
    {
        m_oIdentity.Read(SelectedPage(), offset, &value);
    }
    else if (target.kind == PagedTargetKind::Chip)
    {
        CardChip* pChip = m_apChips[static_cast<std::uint32_t>(target.slot)];
        if (pChip != nullptr)
        {
            value = pChip->ReadRegister(target.chipOffset);
        }
    }
    return value;
}

void SimCard::WritePaged(std::uint32_t offset, std::uint8_t value)
{
    // Identity memory is not writable through the window.
    const PagedTarget target = m_oPagedMap.Route(SelectedPage(), offset);
    if (target.kind != PagedTargetKind::Chip)
    {
        return;
    }
    CardChip* pChip = m_apChips[static_cast<std::uint32_t>(target.slot)];
    if (pChip != nullptr)
    {
        pChip->WriteRegister(target.chipOffset, value);
    }
}

std::uint32_t SimCard::SelectedPage() const
{
    // The page register also carries the card interrupt enable bit, which the mask keeps out of
    // the page number.
    return m_aControl[VD_NICPC_PAGE] & kPageSelectMask;
}

std::uint32_t SimCard::LoggedPage(CardWindow window) const
{
    return window == CardWindow::Paged ? SelectedPage() : kNoPage;
}

bool SimCard::Responds() const
{
    return m_bInserted && !m_bGone;
}

// Collects the timer bits and each attached chip's interrupt, then lets through only what the
// enable register allows. Sources are kept ungated, so one that is already pending shows up as
// soon as its enable bit is set.
std::uint8_t SimCard::LivePending() const
{
    std::uint8_t raw = m_nTimerPending;
    for (std::uint32_t i = 0; i < kChipSlotCount; ++i)
    {
        if (m_apChips[i] != nullptr && m_apChips[i]->InterruptActive())
        {
            raw |= SlotBit(static_cast<ChipSlot>(i));
        }
    }
    std::uint8_t pending = raw & m_aControl[VD_NICPC_IER] & kCpiGatedSources;
    if (m_bAbsent)
    {
        // Added after the gate, so the enable register cannot hide it.
        pending |= kCpiCardAbsent;
    }
    return pending;
}

std::uint8_t SimCard::NextPendingRead() const
{
    return m_aScriptedPending.empty() ? LivePending() : m_aScriptedPending.front();
}

bool SimCard::InterruptLineActive() const
{
    // A plain guard is enough: asking for the line does not update m_bLineSeenActive, so polling
    // cannot swallow a rise meant for the listener.
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    return LineActiveLocked();
}

void SimCard::SetLineRaisedListener(LineRaisedListener pfnListener)
{
    // Needs no card lock because the pointer is atomic. A thread that has already loaded the old
    // listener may still call it after this returns. Setting one while the line is active brings
    // no call until the line drops and rises again.
    m_pfnLineRaised.store(pfnListener);
}

// Compares with the state at the previous release, so a line that stays active is reported once. A
// drop and a rise within one hold of the lock look like no change.
bool SimCard::NoteLineLocked()
{
    const bool bActive = LineActiveLocked();
    const bool bRose = bActive && !m_bLineSeenActive;
    m_bLineSeenActive = bActive;
    return bRose;
}

bool SimCard::LineActiveLocked() const
{
    if (!Responds() || (m_aControl[VD_NICPC_PAGE] & kPageCardInterruptEnable) == 0)
    {
        return false;
    }
    // Follows the script as well: a scripted 0 at the front keeps the line inactive even when live
    // sources are pending.
    return NextPendingRead() != 0;
}

void SimCard::SetResetRegister(std::uint8_t value)
{
    // Chips see only the edges of their reset lines.
    const std::uint8_t changed = m_aControl[VD_NICPC_RST] ^ value;
    m_aControl[VD_NICPC_RST] = value;
    for (std::uint32_t i = 0; i < kChipSlotCount; ++i)
    {
        const std::uint8_t bit = SlotBit(static_cast<ChipSlot>(i));
        if ((changed & bit) != 0 && m_apChips[i] != nullptr)
        {
            m_apChips[i]->SetReset((value & bit) != 0);
        }
    }
}

void SimCard::PowerOn()
{
    // Set apart from the loop because register 0 is served from m_nCor, not from the array.
    m_nCor = kPowerOnCor;
    for (std::uint8_t& reg : m_aControl)
    {
        reg = 0;
    }
    m_aControl[VD_NICPC_IER] = kPowerOnIer;
    m_aControl[VD_NICPC_GP] = kPowerOnGp;
    m_aControl[VD_NICPC_PAGE] = kPowerOnPage;
    m_aControl[VD_B2MP_CLKCTL] = kPowerOnClkCtl;
    // Power-on holds every chip in reset, whatever the lines were before.
    for (CardChip* pChip : m_apChips)
    {
        if (pChip != nullptr)
        {
            pChip->SetReset(true);
        }
    }
    m_aControl[VD_NICPC_RST] = kPowerOnRst;
}

void SimCard::LoadModelDefaults()
{
    const CardModelTraits& traits = CardModels::Traits(m_eModel);
    m_oIdentity.EraseAll();
    m_oIdentity.SetText(IdentityRegion::SerialNumber, traits.defaultSerialNumber);
    m_oIdentity.SetText(IdentityRegion::FirmwareBuild, traits.defaultFirmwareBuild);
    m_oIdentity.SetText(IdentityRegion::CisRevision, traits.defaultCisRevision);
    // Only three regions are given text, so the user string stays erased after an insert.
    if (!CisBuilder::Build(CisSets::Describe(CisSet::Default, m_eModel), &m_aCis))
    {
        // Makes sure that nothing of the previous card's image remains.
        m_aCis.clear();
    }
}

void SimCard::AttachChip(ChipSlot slot, CardChip* pChip)
{
    LineWatchLock lock(this);
    const std::uint32_t index = static_cast<std::uint32_t>(slot);
    if (index >= kChipSlotCount)
    {
        return;
    }
    // A chip that was in the slot is dropped without a call. The card does not own the new one, so
    // it must stay alive until it is detached or replaced.
    m_apChips[index] = pChip;
    if (pChip != nullptr)
    {
        pChip->SetReset((m_aControl[VD_NICPC_RST] & SlotBit(slot)) != 0);
    }
}

void SimCard::SetIdentityText(IdentityRegion region, const char* pText)
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    m_oIdentity.SetText(region, pText);
}

void SimCard::SetIdentityBytes(IdentityRegion region, const std::uint8_t* pBytes, std::uint32_t nCount)
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    m_oIdentity.SetBytes(region, pBytes, nCount);
}

void SimCard::EraseIdentity(IdentityRegion region)
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    m_oIdentity.Erase(region);
}

void SimCard::SetCardAbsent(bool bAbsent)
{
    LineWatchLock lock(this);
    m_bAbsent = bAbsent;
}

void SimCard::SetCardGone(bool bGone)
{
    LineWatchLock lock(this);
    m_bGone = bGone;
}

void SimCard::SetDspTimerPending(ChipSlot dsp, bool bPending)
{
    // For a slot that is not a processor the mask stays 0, and setting or clearing it changes
    // nothing.
    std::uint8_t bit = 0;
    if (dsp == ChipSlot::Dsp0)
    {
        bit = kCpiDsp0Timer;
    }
    else if (dsp == ChipSlot::Dsp1)
    {
        bit = kCpiDsp1Timer;
    }
    LineWatchLock lock(this);
    m_nTimerPending = bPending ? (m_nTimerPending | bit) : (m_nTimerPending & ~bit);
}

void SimCard::SetOpenBusValue(std::uint8_t value)
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    m_nOpenBus = value;
}

void SimCard::ScriptPending(const std::vector<std::uint8_t>& values)
{
    LineWatchLock lock(this);
    // Replaces what was left of an earlier script; an empty list returns to live values at once.
    // Scripted values bypass the enable register, so a nonzero first value can raise the line by
    // itself.
    m_aScriptedPending.assign(values.begin(), values.end());
}

std::uint32_t SimCard::ScriptedPendingLeft() const
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    return static_cast<std::uint32_t>(m_aScriptedPending.size());
}

std::uint8_t SimCard::PeekControlRegister(std::uint32_t index) const
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    return index < kControlWindowSize ? ControlValue(index) : 0;
}

void SimCard::RunLocked(const std::function<void()>& fnStep)
{
    // Unlike RunClockFrame, this runs the step even when the card is out of the socket.
    LineWatchLock lock(this);
    fnStep();
}

void SimCard::EnableAccessLog(bool bEnabled)
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    m_oLog.SetEnabled(bEnabled);
}

void SimCard::ClearAccessLog()
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    m_oLog.Clear();
}

std::vector<PortAccess> SimCard::AccessLogEntries() const
{
    std::lock_guard<OrderedLock> lock(m_mtxCard);
    return m_oLog.Entries();
}

void SimCard::RunClockFrame(const std::function<void()>& frame)
{
    LineWatchLock lock(this);
    // Only removal stops the clock. A card set gone is still inserted, so its chips keep running
    // while the ports read as removed.
    if (m_bInserted)
    {
        frame();
    }
}

std::uint32_t SimCard::WaitingForCard() const
{
    // Takes only the short inner mutex of OrderedLock, not the card's lock, so it can answer while
    // a frame is running.
    return m_mtxCard.Waiting();
}

SimCard& TheCard()
{
    // Built on the first call, and C++ guarantees a single construction even if several threads
    // arrive together.
    static SimCard s_card(CardModel::Pro1060);
    return s_card;
}

} // namespace ZorCard
