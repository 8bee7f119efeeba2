// The simulated card as the host sees it: its CIS and configuration option
// register for Card Services, its two I/O windows for port access, its
// interrupt line. Behind the windows: the 16 control registers, identity
// memory and the routing of the chip pages to the attached chip models.
//
// One process-wide card serves the Card Services and CEDDK stand-ins
// (TheCard); tests may also build cards of their own. Every entry point
// holds the card's lock, so accesses from several threads stay whole; the
// attached chips are called under it.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/card/chip/CardChip.h"
#include "platform/card/pcmcia/AccessLog.h"
#include "platform/card/pcmcia/CardModels.h"
#include "platform/card/pcmcia/CardRegisters.h"
#include "platform/card/pcmcia/ChipSlot.h"
#include "platform/card/pcmcia/CisSets.h"
#include "platform/card/pcmcia/IdentityMemory.h"
#include "platform/card/pcmcia/OrderedLock.h"
#include "platform/card/pcmcia/PagedWindowMap.h"
#include "platform/card/pcmcia/PortAccess.h"

#define ZOR_CARD_SHARED __attribute__((visibility("default")))

namespace ZorCard
{

class SimCard
{
public:
    // A card of the given model, inserted and powered on.
    explicit SimCard(CardModel model = CardModel::Standard1012);

    SimCard(const SimCard&) = delete;
    SimCard& operator=(const SimCard&) = delete;

    // Socket: a new card of the model, with the model's identity, the
    // default CIS and power-on registers; attached chips stay attached.
    void Insert(CardModel model);
    // The card leaves the socket: reads give 0xFF, writes are lost, the
    // interrupt line drops and every chip is held in reset.
    void Remove();
    bool IsInserted() const;
    CardModel Model() const;

    // CIS image and the texts Card Services derives from it.
    std::vector<std::uint8_t> CisImage() const;
    void SelectCis(CisSet set);
    void SetCisImage(const std::vector<std::uint8_t>& image);
    // VERS_1 texts joined by "-", blanks as "_" (empty if the CIS has no VERS_1).
    std::string IdentificationText() const;

    // Configuration option register, written by the card's configuration;
    // control register 0 mirrors it.
    void WriteConfigOption(std::uint8_t value);
    std::uint8_t ConfigOption() const;

    // Port faces. A wider access is one access of the card: its bytes go to
    // offsets o, o+1, ... (low byte first) and it is logged once.
    std::uint8_t Read8(CardWindow window, std::uint32_t offset);
    std::uint16_t Read16(CardWindow window, std::uint32_t offset);
    std::uint32_t Read32(CardWindow window, std::uint32_t offset);
    void Write8(CardWindow window, std::uint32_t offset, std::uint8_t value);
    void Write16(CardWindow window, std::uint32_t offset, std::uint16_t value);
    void Write32(CardWindow window, std::uint32_t offset, std::uint32_t value);

    // Active while the pending register is nonzero and the card interrupt is
    // enabled in the page register.
    bool InterruptLineActive() const;
    // Called after an access, tick, knob or step that raised the interrupt line (inactive
    // before, active after), on the thread that made it and outside the card's lock; null
    // stops the calls. The socket's Card Services wake on it instead of polling the line.
    using LineRaisedListener = void (*)();
    void SetLineRaisedListener(LineRaisedListener pfnListener);

    // Runs one frame of the card's clock under the card's lock, so that the chips never see a
    // frame in the middle of a port access; nothing while the card is out of the socket. The
    // lock is granted in the order asked: an access that waits while a frame runs goes in
    // before the next frame, so a clock that catches up on many frames never holds the host out.
    void RunClockFrame(const std::function<void()>& frame);
    // Port accesses, steps and frames that wait for the card's lock.
    std::uint32_t WaitingForCard() const;

    // Chip models (not owned); null detaches. The chip is told its reset line.
    void AttachChip(ChipSlot slot, CardChip* pChip);

    // Identity memory.
    void SetIdentityText(IdentityRegion region, const char* pText);
    void SetIdentityBytes(IdentityRegion region, const std::uint8_t* pBytes, std::uint32_t nCount);
    void EraseIdentity(IdentityRegion region);

    // Fault and event knobs.
    void SetCardAbsent(bool bAbsent);                     // pending bit 7
    void SetCardGone(bool bGone);                         // every read 0xFF while inserted
    void SetDspTimerPending(ChipSlot dsp, bool bPending); // pending bit 4/5
    void SetOpenBusValue(std::uint8_t value);             // what unrouted bytes read, 0xFF at first
    // Reads of the pending register return these values first, then live ones.
    void ScriptPending(const std::vector<std::uint8_t>& values);
    std::uint32_t ScriptedPendingLeft() const;

    // Register contents as stored, without an access: no log entry, no
    // script consumed (the pending register shows what the next read gives).
    std::uint8_t PeekControlRegister(std::uint32_t index) const;

    // Runs the step with the card's lock held, as every access holds it, so
    // that time moved on in the chips (a line's frames) never meets a host
    // access halfway. The step must not access the card itself.
    void RunLocked(const std::function<void()>& fnStep);

    // Access log.
    void EnableAccessLog(bool bEnabled);
    void ClearAccessLog();
    std::vector<PortAccess> AccessLogEntries() const;

private:
    // The card's lock for an entry point that can move the interrupt line: on release it
    // notes the line and tells the listener of a rise.
    class LineWatchLock;

    bool LineActiveLocked() const;
    bool NoteLineLocked();
    std::uint32_t ReadLocked(CardWindow window, std::uint32_t offset, std::uint32_t width);
    void WriteLocked(CardWindow window, std::uint32_t offset, std::uint32_t width, std::uint32_t value);
    std::uint8_t ReadByte(CardWindow window, std::uint32_t offset);
    void WriteByte(CardWindow window, std::uint32_t offset, std::uint8_t value);
    std::uint8_t ControlValue(std::uint32_t index) const;
    std::uint8_t ReadControl(std::uint32_t index);
    void WriteControl(std::uint32_t index, std::uint8_t value);
    std::uint8_t ReadPaged(std::uint32_t offset);
    void WritePaged(std::uint32_t offset, std::uint8_t value);
    std::uint32_t SelectedPage() const;
    std::uint32_t LoggedPage(CardWindow window) const;
    bool Responds() const;

    std::uint8_t LivePending() const;
    std::uint8_t NextPendingRead() const;
    void SetResetRegister(std::uint8_t value);
    void PowerOn();
    void LoadModelDefaults();
    bool ControlRegisterExists(std::uint32_t index) const;

    mutable OrderedLock m_mtxCard;
    std::atomic<LineRaisedListener> m_pfnLineRaised{nullptr};
    bool m_bLineSeenActive = false;
    CardModel m_eModel;
    PagedWindowMap m_oPagedMap;
    IdentityMemory m_oIdentity;
    AccessLog m_oLog;
    std::vector<std::uint8_t> m_aCis;
    CardChip* m_apChips[kChipSlotCount] = {};
    std::deque<std::uint8_t> m_aScriptedPending;

    bool m_bInserted = false;
    bool m_bGone = false;
    bool m_bAbsent = false;
    std::uint8_t m_nTimerPending = 0;
    std::uint8_t m_nOpenBus = 0xFF;
    std::uint8_t m_nCor = kPowerOnCor;
    std::uint8_t m_aControl[kControlWindowSize] = {};
};

// The card of the process, a QKB-1060 until a stand-in or test inserts another.
ZOR_CARD_SHARED SimCard& TheCard();

} // namespace ZorCard
