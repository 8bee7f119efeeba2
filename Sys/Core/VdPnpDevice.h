// VdPnpDevice: the base of the boards, the hardware devices that the operating system announces,
// starts, stops and removes. It keeps the board's identity (device id, revision, registry path),
// the card's windows taken from the resource list at start, the board's OS-layer record with the
// interrupt callbacks, a busy count with an idle event so that a stop or a removal can wait until
// nobody uses the board, and the interrupt-synchronised call of every device on the board.
//
// What the chips of a board ask of it they ask of its register bus (VdRegisterBus), which the
// board classes implement; this base keeps only what pipes ask of a board: whether it is a
// PCMCIA board and the CT bus it is cabled to.
#pragma once

#include <atomic>

#include "Osa/OsaEvent.h"
#include "Osa/OsaSharedString.h"
#include "Sys/Core/VdHwDevice.h"

struct OsaDevice;
struct OsaResourceList;

// Longest wait of a stop or a removal for the board to become idle.
constexpr LONG VD_PNP_IDLE_WAIT_MS = 60000;
// Lengths by which the card's ranges are told apart.
constexpr DWORD VD_PNP_SHORT_MEMORY_WINDOW_CB = 128;
constexpr DWORD VD_PNP_SHORT_IO_WINDOW_CB = 16;
// The answers of StartDevice, in the OS layer's callback convention.
constexpr LONG VD_PNP_START_OK = 0;
constexpr LONG VD_PNP_START_FAILED = -1;
// A board that is cabled to no CT bus.
constexpr LONG VD_NO_CT_BUS = -1;

// A window of the card: its address and length.
struct VdPnpWindow
{
    DWORD m_nAddress;
    DWORD m_nLength;
};

class VdPnpDevice : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdPnpDevice();
    ~VdPnpDevice() override;

    // --- Overrides ------------------------------------------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    const WCHAR* GetDeviceName() const override;
    // A board is its own board.
    VdDevice* GetBoard() const override;
    // A hold on the board: false once the board is stopping or going away.
    bool Lock() override;
    ZorRc Unlock() override;
    void OnRemove() override;
    ZorRc SyncCallOnBoard(VdDevice* pDevice, LONG nCode, DWORD nArgument) override;

    // --- Appended operations, in slot order -------------------------------------------------
    /* 1 */ virtual ZorRc SetLineTermination(LONG nLine, LONG nMode);
    /* 2 */ virtual ZorRc ReservedBoardOperation(DWORD nArgument1, DWORD nArgument2);
    /* 3 */ virtual void OnDpc(WORD nArgument);
    // 1 when the board had an interrupt pending, else 0.
    /* 4 */ virtual DWORD OnIsr();
    /* 5 */ virtual LONG StartDevice(OsaDevice* pRecord, const OsaResourceList* pResources);
    // True for the PCMCIA boards, which cannot take part in a CT-bus cross-connection.
    /* 6 */ virtual bool IsPcmciaBoard() const;

    // --- Start, stop and removal ----------------------------------------------------------
    ZorRc StartUpDevice();
    // Called with a hold of the caller's (Lock): waits up to 60000 ms until no other hold
    // remains, then disables the board. The caller still has its hold afterwards and gives it
    // back with Unlock; every later Lock is refused.
    ZorRc StopDevice();
    // Called with a hold of the caller's: waits as StopDevice, then tells every device of the
    // board that it goes away. The caller's hold is consumed; the board is deleted next.
    ZorRc PrepareRemoval();
    // Runs the device's synchronised part (OnSyncCall and its state change) through the OS
    // layer's board-synchronised call, holding the driver-wide mutex unless the calling thread
    // holds it already: ZOR_S_FALSE without a record.
    ZorRc SyncCall(VdDevice* pDevice, LONG nCode, DWORD nArgument);
    void RequestDpcForIsr(DWORD nArgument);

    // --- Identity and windows -------------------------------------------------------------
    void SetDeviceId(DWORD nDeviceId) { m_nDeviceId = nDeviceId; }
    DWORD GetDeviceId() const { return m_nDeviceId; }
    void SetRevision(WORD nRevision) { m_nRevision = nRevision; }
    WORD GetRevision() const { return m_nRevision; }
    bool SetRegistryPath(const WCHAR* pszPath);
    const WCHAR* GetRegistryPath() const;
    LONG GetCtBus() const { return m_nCtBus; }
    void SetCtBus(LONG nCtBus) { m_nCtBus = nCtBus; }
    OsaDevice* GetExternalDeviceRep() const { return m_externalDeviceRep; }
    const VdPnpWindow& GetMemoryWindow() const { return m_memoryWindow; }
    const VdPnpWindow& GetShortMemoryWindow() const { return m_shortMemoryWindow; }
    const VdPnpWindow& GetIoWindow() const { return m_ioWindow; }
    const VdPnpWindow& GetShortIoWindow() const { return m_shortIoWindow; }
    LONG GetBusyCount() const { return m_nBusyCount.load(); }
    bool IsRemovalPending() const { return m_bRemoval.load(); }
    // The idle event, for tests that must know that a stop is waiting.
    OsaEvent* GetIdleEvent() { return &m_idleEvent; }

private:
    void TakeWindows(const OsaResourceList* pResources);
    void AddHold();
    // Gives back one hold, never below 0; signals the idle event when the count reaches 0.
    void DropHold();
    // Gives back the caller's hold and the board's own one and waits until the count is 0.
    void WaitUntilIdle();

    DWORD m_nDeviceId;
    WORD m_nRevision;
    OsaSharedString m_registryPath;
    bool m_bHasRegistryPath;
    std::atomic<LONG> m_nBusyCount; // 1 at construction: the board's own hold
    std::atomic<bool> m_bOwnHold;   // the board's own hold is still counted
    OsaEvent m_idleEvent;           // manual reset; signalled when the count reaches 0
    std::atomic<bool> m_bRemoval;   // stopping or going away: no new hold
    VdPnpWindow m_memoryWindow;
    VdPnpWindow m_shortMemoryWindow;
    VdPnpWindow m_ioWindow;
    VdPnpWindow m_shortIoWindow;
    OsaDevice* m_externalDeviceRep;
    LONG m_nCtBus;
};
