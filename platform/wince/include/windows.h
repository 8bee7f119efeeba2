// The Windows CE kernel (coredll) as far as this system uses it: base types, constants and the
// kernel functions. The platform is Unicode only: every text function takes wide text (WCHAR is
// 16-bit, literals u"..."), and the plain names map to the W functions.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <stdio.h>

#ifdef __cplusplus
// C linkage keeps the exported names unmangled, so C and C++ callers link to the same symbols. It
// also rules out overloads among these functions.
#define ZOR_EXTERN_C extern "C"
#else
#define ZOR_EXTERN_C
#endif

// Every function of the kernel library is part of its interface.
#define ZOR_COREDLL_API ZOR_EXTERN_C __attribute__((visibility("default")))

#define WINAPI
#define APIENTRY
#define CALLBACK
#define IN
#define OUT
#define OPTIONAL
#define CONST const

// ---- Base types ----------------------------------------------------------------------------

typedef void VOID;
// BOOL is a plain int, so a true result may be any non-zero value. Test it against FALSE or
// directly, not for equality with TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned char UCHAR;
typedef unsigned char BOOLEAN;
typedef char CHAR;
typedef short SHORT;
typedef unsigned short WORD;
typedef unsigned short USHORT;
typedef int INT;
typedef unsigned int UINT;
typedef long LONG;
typedef unsigned long ULONG;
// DWORD and LONG are built on long, and the records below count on 32 bits: LARGE_INTEGER overlays
// two of them on one 64-bit value. A target with a 64-bit long would break that overlay.
typedef unsigned long DWORD;
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
typedef unsigned long long DWORD64;
typedef long LONG_PTR;
typedef unsigned long ULONG_PTR;
typedef unsigned long DWORD_PTR;
// These two are based on int while ULONG_PTR is based on long. The widths agree where int, long
// and pointers are all 32 bits, but the compiler still treats them as different types in overloads
// and pointer conversions.
typedef int INT_PTR;
typedef unsigned int UINT_PTR;
typedef ULONG_PTR SIZE_T;
typedef DWORD ACCESS_MASK;
typedef DWORD REGSAM;
typedef float FLOAT;

#ifdef __cplusplus
// char16_t is a type of its own in C++, which lets the wide-text helpers overload the C library's
// wchar_t functions. C has no such built-in type, so it gets an integer of the same width.
typedef char16_t WCHAR;
#else
typedef uint16_t WCHAR;
#endif
typedef WCHAR TCHAR;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BOOL* PBOOL;
typedef BOOL* LPBOOL;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef UCHAR* PUCHAR;
typedef CHAR* PCHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WORD* PWORD;
typedef WORD* LPWORD;
typedef USHORT* PUSHORT;
typedef SHORT* PSHORT;
typedef INT* PINT;
typedef INT* LPINT;
typedef UINT* PUINT;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef ULONG* PULONG;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef LONGLONG* PLONGLONG;
typedef ULONGLONG* PULONGLONG;
typedef WCHAR* PWCHAR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;

typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
// Pointers to a never-defined struct make this handle a distinct type: a HANDLE does not convert
// to it without a cast. The other direction does convert in C++, so CloseHandle on a registry key
// compiles although RegCloseKey is the call that ends it.
typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HWND__* HWND;
typedef HANDLE HLOCAL;
// The generic function pointer: casting it to the real type draws no cast-function-type warning.
typedef void (*FARPROC)(void);

// The argument is pasted before macro expansion, so it must be a literal: TEXT("a") becomes u"a",
// while TEXT(NAME) becomes the single word uNAME.
#define TEXT(quote) u##quote
#define _T(quote) u##quote

#ifndef NULL
// Used only when the standard headers above have not defined NULL already.
#define NULL 0
#endif
#define TRUE 1
#define FALSE 0

#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xFF))
#define HIBYTE(w) ((BYTE)(((DWORD_PTR)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xFFFF))
// The cast to an unsigned type comes before the shift, so a negative value brings in no sign bits.
// For 0x00050001 the high word is 5 and the low word is 1.
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xFFFF))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
// The first argument is the low half: MAKELONG(0x1234, 0x5678) is 0x56781234. Each half is cut to
// 16 bits first, so a negative low half cannot spill into the high one.
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))

// The macros in this group expand to the C functions, so counts are in bytes, not elements.
// CopyMemory needs areas that do not overlap; MoveMemory allows overlap.
#define ZeroMemory(p, n) memset((p), 0, (n))
#define FillMemory(p, n, v) memset((p), (v), (n))
#define CopyMemory(d, s, n) memcpy((d), (s), (n))
#define MoveMemory(d, s, n) memmove((d), (s), (n))

// ---- Records ---------------------------------------------------------------------------

typedef union _LARGE_INTEGER
{
    // The halves lie low part first, which matches QuadPart on a little-endian processor:
    // 0x100000002 reads as HighPart 1 and LowPart 2. The sign is in HighPart alone, so -1 has
    // LowPart 0xFFFFFFFF.
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    };
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

typedef union _ULARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    };
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

// 100-ns units since 1601-01-01.
typedef struct _FILETIME
{
    // To join the halves, widen the high one to 64 bits before shifting it by 32. The record is
    // only aligned for a DWORD, so copy it into a ULARGE_INTEGER rather than casting its address
    // to a 64-bit pointer.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    // The day of the week (0 is Sunday) sits between month and day, which matters for initialisers
    // written by position.
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

// The time-zone setting (GetTimeZoneInformation); Bias is UTC - local time in minutes.
typedef struct _TIME_ZONE_INFORMATION
{
    // Local time is UTC minus the bias: one hour ahead of UTC is -60. The standard or daylight
    // bias is added for its season, so a DaylightBias of -60 makes the total -120, two hours
    // ahead.
    LONG Bias;
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
} TIME_ZONE_INFORMATION, *PTIME_ZONE_INFORMATION, *LPTIME_ZONE_INFORMATION;

#define TIME_ZONE_ID_UNKNOWN 0UL
#define TIME_ZONE_ID_STANDARD 1UL
#define TIME_ZONE_ID_DAYLIGHT 2UL
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFUL

typedef struct _SYSTEM_INFO
{
    union
    {
        // Shares its storage with the two words below: architecture 5 with a zero reserved word
        // reads here as 5 on a little-endian processor.
        DWORD dwOemId;
        struct
        {
            WORD wProcessorArchitecture;
            WORD wReserved;
        };
    };
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_STRONGARM 2577

typedef struct _OSVERSIONINFOW
{
    // The caller sets this to the size of the record before GetVersionEx, which uses it to tell
    // which layout it was given.
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *POSVERSIONINFOW, *LPOSVERSIONINFOW;
typedef OSVERSIONINFOW OSVERSIONINFO;
typedef POSVERSIONINFOW POSVERSIONINFO;
typedef LPOSVERSIONINFOW LPOSVERSIONINFO;

#define VER_PLATFORM_WIN32_CE 3

typedef struct _SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _OVERLAPPED
{
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

// A recursive lock; the storage belongs to the kernel (InitializeCriticalSection).
typedef struct _CRITICAL_SECTION
{
    DWORD LockCount;
    HANDLE OwnerThread;
    union
    {
        // Never used as a number: it gives the opaque bytes the alignment of a 64-bit integer,
        // which a bare byte array would not have. The bytes hold live lock state, so an
        // initialised section must not be copied or moved.
        long long alignment;
        unsigned char opaque[48];
    } storage;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

// The returned value becomes the thread's exit code, which GetExitCodeThread reports.
typedef DWORD (*PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

// ---- Constants -------------------------------------------------------------------------

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INFINITE 0xFFFFFFFFUL

// A wait on several objects answers this value plus the index of the object. With at most 64
// objects the results end at 63, below WAIT_ABANDONED (128) and WAIT_TIMEOUT (258), so the ranges
// cannot meet.
#define WAIT_OBJECT_0 0x00000000UL
#define WAIT_ABANDONED 0x00000080UL
#define WAIT_TIMEOUT 258UL
#define WAIT_FAILED 0xFFFFFFFFUL
// This is an ordinary number in the exit code's range: a thread that returns 259 looks as if it
// were still running. Wait on the thread handle to learn whether it has ended.
#define STILL_ACTIVE 259UL
#define MAXIMUM_WAIT_OBJECTS 64

#define SYNCHRONIZE 0x00100000UL
#define STANDARD_RIGHTS_REQUIRED 0x000F0000UL
#define EVENT_MODIFY_STATE 0x0002UL
// Works out to 0x1F0003; the mutex form below is 0x1F0001.
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x1)

#define CREATE_SUSPENDED 0x00000004UL

// Thread priorities on the 0-7 scale; 0 is the highest.
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
// Lies outside both priority scales, so a failed query cannot be taken for a priority.
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF
// The 0-255 scale of CeSetThreadPriority: 248 + n is priority n of the 0-7 scale.
#define CE_THREAD_PRIO_256_BASE 248
// Normal priority 3 is 248 + 3 = 251 on this scale. Levels 0 to 247 therefore all rank above the
// highest of the eight plain priorities.
#define CE_THREAD_PRIO_256_LEVELS 256

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Error codes (GetLastError, registry results).
#define ERROR_SUCCESS 0L
// The codes carry an L because registry functions return them directly as a LONG. For those calls
// check the result itself, not GetLastError.
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NOT_READY 21L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_DEV_NOT_EXIST 55L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_ARGUMENTS 160L
#define ERROR_BUSY 170L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_NOT_OWNER 288L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_IO_PENDING 997L
#define ERROR_NOACCESS 998L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L
#define ERROR_DLL_INIT_FAILED 1114L
#define ERROR_DEVICE_NOT_CONNECTED 1167L
#define ERROR_TIMEOUT 1460L

// Registry.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000UL)
// The roots are fixed values, not opened handles, so they need no RegCloseKey. The unsigned cast
// keeps the top bit from being extended as a sign when the number becomes a pointer.
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001UL)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002UL)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003UL)

#define REG_NONE 0UL
// The size of a text value is counted in bytes and normally includes the terminating zero, so "ab"
// takes 6 bytes. Stored data may lack that zero, so a reader should leave room to add one.
#define REG_SZ 1UL
#define REG_EXPAND_SZ 2UL
#define REG_BINARY 3UL
#define REG_DWORD 4UL
#define REG_MULTI_SZ 7UL

#define KEY_QUERY_VALUE 0x0001UL
#define KEY_SET_VALUE 0x0002UL
#define KEY_CREATE_SUB_KEY 0x0004UL
#define KEY_ENUMERATE_SUB_KEYS 0x0008UL
#define KEY_NOTIFY 0x0010UL
// The sum of 0x20000 with query (1), enumerate (8) and notify (0x10); KEY_WRITE is 0x20000 with
// set (2) and create (4).
#define KEY_READ 0x20019UL
#define KEY_WRITE 0x20006UL
#define KEY_ALL_ACCESS 0xF003FUL

#define REG_OPTION_NON_VOLATILE 0UL
#define REG_OPTION_VOLATILE 1UL
#define REG_CREATED_NEW_KEY 1UL
#define REG_OPENED_EXISTING_KEY 2UL

// Files.
#define GENERIC_READ 0x80000000UL
#define GENERIC_WRITE 0x40000000UL
#define FILE_SHARE_READ 0x00000001UL
#define FILE_SHARE_WRITE 0x00000002UL
// The five creation modes are alternatives, not bits to combine: OPEN_EXISTING is 3, the same
// number as CREATE_NEW | CREATE_ALWAYS. CREATE_ALWAYS and TRUNCATE_EXISTING discard the old
// content.
#define CREATE_NEW 1UL
#define CREATE_ALWAYS 2UL
#define OPEN_EXISTING 3UL
#define OPEN_ALWAYS 4UL
#define TRUNCATE_EXISTING 5UL
#define FILE_ATTRIBUTE_READONLY 0x00000001UL
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010UL
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020UL
#define FILE_ATTRIBUTE_NORMAL 0x00000080UL
// The same bit as GENERIC_READ, but it belongs to the flags argument of CreateFile and not to the
// access argument.
#define FILE_FLAG_WRITE_THROUGH 0x80000000UL
// Compare with this value before testing single bits: all bits are set, so a failed query would
// also pass a test for FILE_ATTRIBUTE_DIRECTORY.
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFUL
// A large file can have this as the low half of its real size. When the high half is asked for
// too, GetLastError decides between size and failure; the same holds for INVALID_SET_FILE_POINTER.
#define INVALID_FILE_SIZE 0xFFFFFFFFUL
#define FILE_BEGIN 0UL
#define FILE_CURRENT 1UL
#define FILE_END 2UL
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFUL

// Memory.
#define LMEM_FIXED 0x0000U
#define LMEM_ZEROINIT 0x0040U
// Works out to 0x40: a fixed block, filled with zeros, whose handle is used directly as the
// pointer.
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// Message boxes.
#define MB_OK 0x00000000U
// The button sets are numbers in the low four bits and the icons are numbers in the next four.
// Mask and compare instead of testing bits: MB_YESNOCANCEL is 3, and MB_ICONEXCLAMATION (0x30)
// contains the bits of both the hand and the question mark. MB_YESNO with MB_ICONEXCLAMATION is
// 0x34.
#define MB_OKCANCEL 0x00000001U
#define MB_ABORTRETRYIGNORE 0x00000002U
#define MB_YESNOCANCEL 0x00000003U
#define MB_YESNO 0x00000004U
#define MB_RETRYCANCEL 0x00000005U
#define MB_ICONHAND 0x00000010U
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020U
#define MB_ICONEXCLAMATION 0x00000030U
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040U
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_APPLMODAL 0x00000000U
#define MB_SETFOREGROUND 0x00010000U
#define MB_TOPMOST 0x00040000U
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// System parameters.
#define SPI_GETOEMINFO 0x0101U
#define SPI_GETPLATFORMTYPE 0x0102U
#define SPI_GETWORKAREA 0x0030U
// The soft input panel's setting, named in WM_SETTINGCHANGE when the panel moves.
#define SPI_SETSIPINFO 0x00E0U

// ---- Windows and drawing (the windowing subsystem: headless, see wince_test.h) -------------

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef struct HDC__* HDC;
typedef struct HGDIOBJ__* HGDIOBJ;
// Fonts, brushes, bitmaps and regions are one type here, so they pass to SelectObject and
// DeleteObject without a cast, and the compiler does not notice when one is given for another.
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HRGN;
typedef struct HICON__* HICON;
typedef HICON HCURSOR;
typedef struct HMENU__* HMENU;
typedef LRESULT (*WNDPROC)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

typedef struct tagPOINT
{
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagRECT
{
    LONG left;
    LONG top;
    // Right and bottom lie just outside the area, so the width is right - left. A client area 240
    // wide and 320 high holds 30 columns of the 8-pixel cell and 24 whole rows of 13, with 8
    // pixels left over.
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagMSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagWNDCLASSW
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW;

typedef struct tagPAINTSTRUCT
{
    // BeginPaint fills the record and EndPaint needs the same one back. Drawing can be limited to
    // rcPaint, the part that needs it.
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagTEXTMETRICW
{
    // The cell height, ascent plus descent. Lines of text are spaced by this plus
    // tmExternalLeading.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

#define LF_FACESIZE 32
typedef struct tagLOGFONTW
{
    // A positive height asks for the whole cell, a negative one for the character without its
    // internal leading, and zero for a default size.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Holds at most 31 characters, as the terminating zero takes the last place.
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

typedef struct tagSCROLLINFO
{
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// Red is the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412, the reverse of the usual written
// order.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))

// Messages.
#define WM_CREATE 0x0001U
#define WM_DESTROY 0x0002U
#define WM_SIZE 0x0005U
#define WM_SETFOCUS 0x0007U
#define WM_KILLFOCUS 0x0008U
// A window that handles this must call BeginPaint and EndPaint or pass it to DefWindowProcW.
// Otherwise the area stays marked as needing paint and the message keeps coming.
#define WM_PAINT 0x000FU
#define WM_CLOSE 0x0010U
// Ends the message loop instead of reaching a window: GetMessage answers 0 when it takes this
// message.
#define WM_QUIT 0x0012U
#define WM_SETTINGCHANGE 0x001AU
#define WM_CHAR 0x0102U
#define WM_HSCROLL 0x0114U
#define WM_VSCROLL 0x0115U
#define HWND_BROADCAST ((HWND)(LONG_PTR)0xFFFF)
#define SIZE_RESTORED 0

// Scroll bars and their codes (low word of wParam of WM_VSCROLL and WM_HSCROLL).
#define SB_HORZ 0
#define SB_VERT 1
// Vertical and horizontal codes share their numbers, so one function can serve both bars. A switch
// cannot name both of a pair, since that would repeat a case value.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
// With the two thumb codes the high word of wParam holds the position: 0x004C0005 is SB_THUMBTRACK
// at 76. That word has 16 bits, so positions above 65535 do not fit.
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001U
#define SIF_PAGE 0x0002U
#define SIF_POS 0x0004U
#define SIF_TRACKPOS 0x0010U
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
// These three are bits for ScrollWindowEx, unlike SW_SHOW below, which is a show command despite
// its prefix. SW_ERASE has effect only together with SW_INVALIDATE.
#define SW_SCROLLCHILDREN 0x0001U
#define SW_INVALIDATE 0x0002U
#define SW_ERASE 0x0004U

// Window classes, styles and creation.
#define CS_VREDRAW 0x0001U
#define CS_HREDRAW 0x0002U
#define WS_BORDER 0x00800000UL
#define WS_VSCROLL 0x00200000UL
#define WS_HSCROLL 0x00100000UL
#define WS_VISIBLE 0x10000000UL
// The lowest int, which no sensible coordinate or size would use, so it can stand for "let the
// system choose".
#define CW_USEDEFAULT ((int)0x80000000)
#define SW_SHOW 5

// Drawing objects and text.
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
// Combined with a family in one byte: FIXED_PITCH | FF_MODERN is 0x31, with the pitch in the low
// bits and the family in the high four.
#define FIXED_PITCH 1
#define FF_MODERN 0x30
#define FW_NORMAL 400
#define ANSI_CHARSET 0
#define ETO_OPAQUE 0x0002U
#define ETO_CLIPPED 0x0004U

// ---- Kernel functions ------------------------------------------------------------------

// Errors
ZOR_COREDLL_API DWORD GetLastError(void);
// The code is kept per thread. Read it straight after the failing call, before clean-up calls can
// replace it, and only after a failure, since success need not clear it.
ZOR_COREDLL_API void SetLastError(DWORD dwErrCode);

// Handles and synchronisation
ZOR_COREDLL_API BOOL CloseHandle(HANDLE hObject);
// If the name exists, the call still answers a handle, with ERROR_ALREADY_EXISTS as the last
// error. The caller then does not own the mutex, whatever bInitialOwner says.
ZOR_COREDLL_API HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES lpAttributes, BOOL bInitialOwner, LPCWSTR lpName);
ZOR_COREDLL_API BOOL ReleaseMutex(HANDLE hMutex);
ZOR_COREDLL_API HANDLE CreateEventW(LPSECURITY_ATTRIBUTES lpAttributes, BOOL bManualReset, BOOL bInitialState,
                                    LPCWSTR lpName);
ZOR_COREDLL_API HANDLE OpenEventW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// An automatic event lets one waiter through and resets itself; a manual one lets all through
// until ResetEvent. Setting an event that is already set adds nothing, so two quick calls may wake
// only one wait. Count with a semaphore instead.
ZOR_COREDLL_API BOOL SetEvent(HANDLE hEvent);
ZOR_COREDLL_API BOOL ResetEvent(HANDLE hEvent);
ZOR_COREDLL_API HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES lpAttributes, LONG lInitialCount,
                                        LONG lMaximumCount, LPCWSTR lpName);
// If the release would pass the maximum, the call fails and the count stays as it was.
ZOR_COREDLL_API BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);
ZOR_COREDLL_API DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
ZOR_COREDLL_API DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                                             DWORD dwMilliseconds);
#define CreateMutex CreateMutexW
#define CreateEvent CreateEventW
#define OpenEvent OpenEventW
#define CreateSemaphore CreateSemaphoreW

ZOR_COREDLL_API void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ZOR_COREDLL_API void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ZOR_COREDLL_API void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ZOR_COREDLL_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// Each successful enter needs its own leave by the same thread: after two nested enters, one leave
// still keeps other threads out.
ZOR_COREDLL_API void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

ZOR_COREDLL_API LONG InterlockedIncrement(LONG volatile* lpAddend);
ZOR_COREDLL_API LONG InterlockedDecrement(LONG volatile* lpAddend);
ZOR_COREDLL_API LONG InterlockedExchange(LONG volatile* lpTarget, LONG lValue);
// Answers the value before the addition, unlike InterlockedIncrement, which answers the new one:
// adding 3 to 5 stores 8 and returns 5.
ZOR_COREDLL_API LONG InterlockedExchangeAdd(LONG volatile* lpAddend, LONG lValue);
// Answers the old value, so the exchange took place exactly when the result equals lComparand.
ZOR_COREDLL_API LONG InterlockedCompareExchange(LONG volatile* lpDestination, LONG lExchange,
                                                LONG lComparand);

// Threads
ZOR_COREDLL_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpAttributes, DWORD dwStackSize,
                                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                    DWORD dwCreationFlags, LPDWORD lpThreadId);
ZOR_COREDLL_API DWORD ResumeThread(HANDLE hThread);
ZOR_COREDLL_API HANDLE GetCurrentThread(void);
ZOR_COREDLL_API DWORD GetCurrentThreadId(void);
ZOR_COREDLL_API HANDLE GetCurrentProcess(void);
ZOR_COREDLL_API DWORD GetCurrentProcessId(void);
ZOR_COREDLL_API int GetThreadPriority(HANDLE hThread);
ZOR_COREDLL_API BOOL SetThreadPriority(HANDLE hThread, int nPriority);
ZOR_COREDLL_API int CeGetThreadPriority(HANDLE hThread);
ZOR_COREDLL_API BOOL CeSetThreadPriority(HANDLE hThread, int nPriority);
ZOR_COREDLL_API BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);

// Time
ZOR_COREDLL_API void Sleep(DWORD dwMilliseconds);
// Wraps to zero after 2^32 ms, about 49.7 days. Measure spans by unsigned 32-bit subtraction,
// which survives the wrap: from 0xFFFFFF00 to 0x100 gives 0x200, or 512 ms. Comparing two readings
// directly does not.
ZOR_COREDLL_API DWORD GetTickCount(void);
ZOR_COREDLL_API BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
// Divide by the frequency for seconds: 25000 counts at 10000000 per second are 2.5 ms. Check the
// frequency first, since without a counter it is 0 and the division would fail.
ZOR_COREDLL_API BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
ZOR_COREDLL_API void GetSystemTime(LPSYSTEMTIME lpSystemTime);
ZOR_COREDLL_API void GetLocalTime(LPSYSTEMTIME lpSystemTime);
ZOR_COREDLL_API BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
ZOR_COREDLL_API BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
ZOR_COREDLL_API BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
ZOR_COREDLL_API BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
ZOR_COREDLL_API DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation);

// Registry
ZOR_COREDLL_API LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                   PHKEY phkResult);
ZOR_COREDLL_API LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                                     DWORD dwOptions, REGSAM samDesired,
                                     LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                                     LPDWORD lpdwDisposition);
ZOR_COREDLL_API LONG RegCloseKey(HKEY hKey);
// lpcbData goes in as the room in bytes and comes back as the size of the data, so set it again
// before every call. Check the type too, as a value of another type can be read with success.
ZOR_COREDLL_API LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                      LPBYTE lpData, LPDWORD lpcbData);
// The size is in bytes and for text should include the terminating zero: u"ZOR1:" is 5 characters,
// so 12 bytes.
ZOR_COREDLL_API LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                                    const BYTE* lpData, DWORD cbData);
ZOR_COREDLL_API LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
ZOR_COREDLL_API LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// Count the index up from 0 until ERROR_NO_MORE_ITEMS. The name length is in characters, goes in
// with room for the terminating zero and comes back without it, so reset it each time. Deleting
// keys during the walk shifts the later indexes.
ZOR_COREDLL_API LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                                   LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                                   PFILETIME lpftLastWriteTime);
ZOR_COREDLL_API LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
#define RegOpenKeyEx RegOpenKeyExW
#define RegCreateKeyEx RegCreateKeyExW
#define RegQueryValueEx RegQueryValueExW
#define RegSetValueEx RegSetValueExW
#define RegDeleteKey RegDeleteKeyW
#define RegDeleteValue RegDeleteValueW
#define RegEnumKeyEx RegEnumKeyExW
#define RegEnumValue RegEnumValueW

// Files and devices. Names of the form "XXXn:" (three letters, a digit, a colon) are stream
// devices; every other name is a file below the root "\".
ZOR_COREDLL_API HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// At the end of a file the call succeeds with 0 bytes read, so a read loop must check the count as
// well as the result.
ZOR_COREDLL_API BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
ZOR_COREDLL_API BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
ZOR_COREDLL_API DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                     DWORD dwMoveMethod);
ZOR_COREDLL_API DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
ZOR_COREDLL_API BOOL FlushFileBuffers(HANDLE hFile);
ZOR_COREDLL_API BOOL DeleteFileW(LPCWSTR lpFileName);
ZOR_COREDLL_API BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
ZOR_COREDLL_API DWORD GetFileAttributesW(LPCWSTR lpFileName);
// For a handle opened on a stream-device name, the call goes to the IoControl of the router
// registered for that prefix.
ZOR_COREDLL_API BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer,
                                     DWORD nInBufferSize, LPVOID lpOutBuffer, DWORD nOutBufferSize,
                                     LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped);
// The C runtime's stream open, with the path under the same root mapping as CreateFileW.
ZOR_COREDLL_API FILE* _wfopen(const WCHAR* pszFileName, const WCHAR* pszMode);
// These macros replace the plain word wherever it appears after this header, so a class method
// called CreateFile or DeleteFile is renamed as well.
#define CreateFile CreateFileW
#define DeleteFile DeleteFileW
#define CreateDirectory CreateDirectoryW
#define GetFileAttributes GetFileAttributesW

// Memory and caller buffers
ZOR_COREDLL_API HLOCAL LocalAlloc(UINT uFlags, UINT uBytes);
// Answers null on success and the handle itself on failure, the reverse of a BOOL result.
ZOR_COREDLL_API HLOCAL LocalFree(HLOCAL hMem);
// TRUE means that the memory cannot be read. The answer holds only for the moment of the call, as
// another thread may change the mapping afterwards.
ZOR_COREDLL_API BOOL IsBadReadPtr(const void* lp, UINT_PTR ucb);
ZOR_COREDLL_API BOOL IsBadWritePtr(LPVOID lp, UINT_PTR ucb);

// Modules: "name.dll" is the shared library "libname.so" of the library folder.
ZOR_COREDLL_API HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
ZOR_COREDLL_API FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName);
// Loads are counted, so each successful LoadLibrary needs one FreeLibrary. After the last one,
// function pointers taken from the library must not be called.
ZOR_COREDLL_API BOOL FreeLibrary(HMODULE hLibModule);
ZOR_COREDLL_API BOOL DisableThreadLibraryCalls(HMODULE hLibModule);
// The full path of the program (hModule NULL or the program's instance) or of the shared object
// loaded at hModule, cut to nSize - 1 units and a NUL; answers the units stored without the NUL,
// 0 for an unknown module.
ZOR_COREDLL_API DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
#define LoadLibrary LoadLibraryW
#define GetProcAddress GetProcAddressW

// System information
ZOR_COREDLL_API void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);
ZOR_COREDLL_API BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);
// uiAction decides what pvParam points to: a RECT for SPI_GETWORKAREA, a text buffer for the
// platform type and OEM texts.
ZOR_COREDLL_API BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
#define GetVersionEx GetVersionExW
#define SystemParametersInfo SystemParametersInfoW

// User interface: never blocks here; the box is recorded and printed to stderr.
ZOR_COREDLL_API int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
ZOR_COREDLL_API BOOL MessageBeep(UINT uType);
ZOR_COREDLL_API void OutputDebugStringW(LPCWSTR lpOutputString);
#define MessageBox MessageBoxW
#define OutputDebugString OutputDebugStringW

// Windows and messages. A window belongs to the thread that created it: its messages are
// served by that thread's GetMessage, and SendMessage from another thread waits until they are.
ZOR_COREDLL_API ATOM RegisterClassW(const WNDCLASSW* lpWndClass);
// The window procedure receives WM_CREATE before this call returns, so it must use the handle it
// is passed, not one the caller stores afterwards.
ZOR_COREDLL_API HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                                     DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                                     HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
ZOR_COREDLL_API BOOL DestroyWindow(HWND hWnd);
ZOR_COREDLL_API BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
ZOR_COREDLL_API BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
ZOR_COREDLL_API BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
ZOR_COREDLL_API LRESULT DefWindowProcW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Answers 0 for WM_QUIT and -1 on an error, so a loop should run while the result is greater than
// 0; a plain non-zero test would go on after errors.
ZOR_COREDLL_API BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
ZOR_COREDLL_API BOOL TranslateMessage(const MSG* lpMsg);
ZOR_COREDLL_API LRESULT DispatchMessageW(const MSG* lpMsg);
ZOR_COREDLL_API BOOL PostMessageW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Do not hold a lock that the window's thread may need: the sender waits for the window procedure,
// and both would stop. PostMessageW returns at once, so anything its parameters point to must stay
// valid until the message is handled.
ZOR_COREDLL_API LRESULT SendMessageW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
ZOR_COREDLL_API void PostQuitMessage(int nExitCode);
// A null rectangle marks the whole client area. Marked areas add up until the next WM_PAINT;
// UpdateWindow has that message handled at once.
ZOR_COREDLL_API BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
ZOR_COREDLL_API BOOL UpdateWindow(HWND hWnd);
// Positive distances move the content right and down, so text moves up one 13-pixel row with dy =
// -13.
ZOR_COREDLL_API int ScrollWindowEx(HWND hWnd, int dx, int dy, LPCRECT prcScroll, LPCRECT prcClip,
                                   HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags);
ZOR_COREDLL_API int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL bRedraw);
// The caret is shared, so a window creates it on WM_SETFOCUS and destroys it on WM_KILLFOCUS. It
// starts hidden, and hides add up: two HideCaret calls need two ShowCaret calls.
ZOR_COREDLL_API BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
ZOR_COREDLL_API BOOL DestroyCaret(void);
ZOR_COREDLL_API BOOL SetCaretPos(int x, int y);
ZOR_COREDLL_API BOOL ShowCaret(HWND hWnd);
ZOR_COREDLL_API BOOL HideCaret(HWND hWnd);
// No plain-name macros for these (RegisterClass, SendMessage...): the system's own classes use
// such names for their methods. Call the W functions.

// The program's entry, which a windowed program defines; the runtime's start-up code (corelibc)
// calls it.
ZOR_EXTERN_C int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nShowCmd);

// Drawing. The stand-in's one font draws every character into a cell of 8 by 13 pixels.
ZOR_COREDLL_API HDC GetDC(HWND hWnd);
// Pairs with GetDC only; a context from BeginPaint is given back by EndPaint.
ZOR_COREDLL_API int ReleaseDC(HWND hWnd, HDC hDC);
ZOR_COREDLL_API HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
ZOR_COREDLL_API BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
ZOR_COREDLL_API HGDIOBJ GetStockObject(int nObject);
// Answers the object selected before. Keep it and select it again before deleting your own,
// because an object must not be deleted while a context uses it.
ZOR_COREDLL_API HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject);
ZOR_COREDLL_API BOOL DeleteObject(HGDIOBJ hObject);
ZOR_COREDLL_API HFONT CreateFontIndirectW(const LOGFONTW* lplf);
ZOR_COREDLL_API BOOL GetTextMetricsW(HDC hDC, LPTEXTMETRICW lptm);
ZOR_COREDLL_API COLORREF SetTextColor(HDC hDC, COLORREF color);
ZOR_COREDLL_API COLORREF SetBkColor(HDC hDC, COLORREF color);
// The length c is in characters, not bytes. With lpDx null the font's own widths apply, so 5
// characters of the 8-pixel cell cover 40 pixels. ETO_OPAQUE fills the rectangle with the
// background colour first, which removes old text in the same call.
ZOR_COREDLL_API BOOL ExtTextOutW(HDC hDC, int x, int y, UINT options, LPCRECT lprect, LPCWSTR lpString,
                                 UINT c, const int* lpDx);

#ifdef __cplusplus
#include <wince_wstring.h>
#endif
