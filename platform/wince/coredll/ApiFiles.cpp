// Files below the root "\" and stream devices "XXXn:". Both kinds of handle answer ReadFile,
// WriteFile, SetFilePointer and CloseHandle; only devices answer DeviceIoControl.
#include <windows.h>

#include <wince_devices.h>

#include "platform/wince/coredll/CePath.h"
#include "platform/wince/coredll/DeviceObject.h"
#include "platform/wince/coredll/DeviceRouterTable.h"
#include "platform/wince/coredll/FaultTable.h"
#include "platform/wince/coredll/FileObject.h"
#include "platform/wince/coredll/HandleTable.h"
#include "platform/wince/coredll/TextConvert.h"

#include <errno.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Carries out file calls on host descriptors and device calls on registered routers. CreateFileW
// chooses by name: a device name goes to OpenDevice, any other through CePath and OpenFile, and
// the resulting object is put in HandleTable. Later calls resolve the handle to an ObjectRef, keep
// it until they return and branch on the object's kind. Failures are reported through the last
// error, with errno translated by ErrorFromErrno. The constant is what a router's Read, Write or
// Seek returns on failure.
constexpr DWORD kDeviceFailed = 0xFFFFFFFF;

// Takes errno as an argument because the stat below can overwrite it. The path must be the host
// path of the failed call.
DWORD ErrorFromErrno(int nErrno, const std::string& path)
{
    switch (nErrno)
    {
    case ENOENT:
    {
        // ENOENT does not say which part is missing, so the parent is probed: for /r/a/b.txt,
        // finding /r/a gives ERROR_FILE_NOT_FOUND, and not finding it gives ERROR_PATH_NOT_FOUND.
        struct stat st;
        std::string parent = path.substr(0, path.find_last_of('/'));
        return stat(parent.c_str(), &st) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Lets BOOL calls fail in one return statement. Calls that answer a handle or a DWORD set the
// error themselves, since their failure value is not FALSE.
BOOL FailWith(DWORD dwError)
{
    SetLastError(dwError);
    return FALSE;
}

// The object of a file or device handle, or empty.
ObjectRef ResolveStream(HANDLE h)
{
    // Resolved without a kind because two are accepted. A handle of another kind, such as a
    // registry key, becomes empty, and callers report it as an invalid handle.
    ObjectRef ref = HandleTable::Resolve(h);
    if (ref && ref.Get()->Kind() != ObjectKind::File && ref.Get()->Kind() != ObjectKind::Device)
    {
        ref.Reset();
    }
    return ref;
}

HANDLE OpenDevice(LPCWSTR pszName, DWORD dwAccess, DWORD dwShareMode)
{
    WinceDeviceRouter* pRouter = DeviceRouterTable::Find(pszName);
    if (pRouter == nullptr)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Cleared so that an error set by the router during Open can be recognised afterwards: that
    // one is kept, while a silent failure becomes ERROR_FILE_NOT_FOUND.
    SetLastError(ERROR_SUCCESS);
    DWORD dwContext = pRouter->Open(pszName, dwAccess, dwShareMode);
    // Context 0 means the router refused. Any other value is stored in the DeviceObject and handed
    // back to the router with later calls.
    if (dwContext == 0)
    {
        if (GetLastError() == ERROR_SUCCESS)
        {
            SetLastError(ERROR_FILE_NOT_FOUND);
        }
        return INVALID_HANDLE_VALUE;
    }
    DeviceObject* pDevice = new (std::nothrow) DeviceObject(pRouter, dwContext);
    if (pDevice == nullptr)
    {
        // No DeviceObject exists to own the context, so it has to be closed here.
        pRouter->Close(dwContext);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return HandleTable::Insert(pDevice);
}

// Answers the flags for open. Validity needs its own output because GENERIC_READ with
// OPEN_EXISTING gives O_RDONLY, which is 0 on Linux, the same number as the failure return.
int OpenFlags(DWORD dwAccess, DWORD dwDisposition, bool* pbValid)
{
    *pbValid = true;
    const bool bRead = (dwAccess & GENERIC_READ) != 0;
    const bool bWrite = (dwAccess & GENERIC_WRITE) != 0;
    // Both access bits give O_RDWR and write alone gives O_WRONLY. With neither bit the file is
    // opened for reading, so read permission is still needed.
    int nFlags = bRead && bWrite ? O_RDWR : bWrite ? O_WRONLY : O_RDONLY;
    switch (dwDisposition)
    {
    case CREATE_NEW:
        // O_EXCL makes open fail with EEXIST when the name is taken, which ends up as
        // ERROR_FILE_EXISTS.
        return nFlags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
        return nFlags | O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
        return nFlags;
    case OPEN_ALWAYS:
        return nFlags | O_CREAT;
    case TRUNCATE_EXISTING:
        return nFlags | O_TRUNC;
    default:
        *pbValid = false;
        return 0;
    }
}

HANDLE OpenFile(LPCWSTR pszName, DWORD dwAccess, DWORD dwDisposition)
{
    bool bValid = false;
    int nFlags = OpenFlags(dwAccess, dwDisposition, &bValid);
    if (!bValid)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = CePath::ToHost(pszName);
    struct stat st;
    // Has to be found out before open, which may create the file and so hide whether it was there.
    const bool bExisted = stat(path.c_str(), &st) == 0;
    // Directories are refused explicitly because a read-only open of one would succeed on the
    // host.
    if (bExisted && S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // O_CLOEXEC keeps the descriptor out of programs the process starts. The mode 0666 applies
    // only to a newly created file and is narrowed by the umask.
    int nFd = open(path.c_str(), nFlags | O_CLOEXEC, 0666);
    if (nFd < 0)
    {
        SetLastError(ErrorFromErrno(errno, path));
        return INVALID_HANDLE_VALUE;
    }
    FileObject* pFile = new (std::nothrow) FileObject(nFd);
    if (pFile == nullptr)
    {
        // The descriptor has no owning object yet, so nothing else would close it.
        close(nFd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    // Opening over an existing file with CREATE_ALWAYS or OPEN_ALWAYS says so.
    const bool bSaysExisting = bExisted && (dwDisposition == CREATE_ALWAYS || dwDisposition == OPEN_ALWAYS);
    // The last error is written on success too, so that an older error cannot be mistaken for news
    // about this file.
    SetLastError(bSaysExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return HandleTable::Insert(pFile);
}
} // namespace

BOOL WinceRegisterDeviceRouter(LPCWSTR pszPrefix, WinceDeviceRouter* pRouter)
{
    return DeviceRouterTable::Register(pszPrefix, pRouter) ? TRUE : FailWith(ERROR_INVALID_PARAMETER);
}

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE)
{
    if (lpFileName == nullptr || lpFileName[0] == 0)
    {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // Comes after the name check and before the choice of route, so one injected fault covers
    // files and devices alike.
    if (FaultTable::ShouldFail(WinceTest::Call::CreateFile))
    {
        return INVALID_HANDLE_VALUE;
    }
    if (CePath::IsDeviceName(lpFileName))
    {
        // The creation disposition is not passed on: it has no meaning for a device.
        return OpenDevice(lpFileName, dwDesiredAccess, dwShareMode);
    }
    return OpenFile(lpFileName, dwDesiredAccess, dwCreationDisposition);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED)
{
    // Zeroed before any check, so that the failure returns below leave a count of 0.
    if (lpNumberOfBytesRead != nullptr)
    {
        *lpNumberOfBytesRead = 0;
    }
    ObjectRef ref = ResolveStream(hFile);
    if (!ref)
    {
        return FailWith(ERROR_INVALID_HANDLE);
    }
    // A null buffer is accepted when no bytes are asked for.
    if (lpBuffer == nullptr && nNumberOfBytesToRead != 0)
    {
        return FailWith(ERROR_INVALID_PARAMETER);
    }
    DWORD nDone = 0;
    if (ref.Get()->Kind() == ObjectKind::Device)
    {
        DeviceObject* pDevice = ref.As<DeviceObject>();
        nDone = pDevice->m_pRouter->Read(pDevice->m_dwOpenContext, lpBuffer, nNumberOfBytesToRead);
        // Tested before the value is used as a count, since it would otherwise report 4294967295
        // bytes.
        if (nDone == kDeviceFailed)
        {
            return FailWith(ERROR_GEN_FAILURE);
        }
    }
    else
    {
        // A single read, so fewer bytes than asked for may arrive. At the end of the file it gives
        // 0, which is reported as TRUE with a count of 0.
        ssize_t nRead = read(ref.As<FileObject>()->m_nFd, lpBuffer, nNumberOfBytesToRead);
        if (nRead < 0)
        {
            return FailWith(ERROR_READ_FAULT);
        }
        nDone = static_cast<DWORD>(nRead);
    }
    if (lpNumberOfBytesRead != nullptr)
    {
        *lpNumberOfBytesRead = nDone;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED)
{
    if (lpNumberOfBytesWritten != nullptr)
    {
        *lpNumberOfBytesWritten = 0;
    }
    ObjectRef ref = ResolveStream(hFile);
    if (!ref)
    {
        return FailWith(ERROR_INVALID_HANDLE);
    }
    if (lpBuffer == nullptr && nNumberOfBytesToWrite != 0)
    {
        return FailWith(ERROR_INVALID_PARAMETER);
    }
    // Asked only after the handle and buffer have passed, so a call with bad arguments gets its
    // own error and not the injected one.
    if (FaultTable::ShouldFail(WinceTest::Call::WriteFile))
    {
        return FALSE;
    }
    DWORD nDone = 0;
    if (ref.Get()->Kind() == ObjectKind::Device)
    {
        DeviceObject* pDevice = ref.As<DeviceObject>();
        // The router is called once. If it takes fewer bytes than offered, the call still succeeds
        // and the count tells the caller.
        nDone = pDevice->m_pRouter->Write(pDevice->m_dwOpenContext, lpBuffer, nNumberOfBytesToWrite);
        if (nDone == kDeviceFailed)
        {
            return FailWith(ERROR_GEN_FAILURE);
        }
    }
    else
    {
        const BYTE* pBytes = static_cast<const BYTE*>(lpBuffer);
        // The host may accept only part of the data, so the rest is offered again: of 10 bytes
        // with 4 taken, the next call starts at pBytes + 4 and asks for 6. A zero length never
        // enters the loop.
        while (nDone < nNumberOfBytesToWrite)
        {
            ssize_t nWritten =
                write(ref.As<FileObject>()->m_nFd, pBytes + nDone, nNumberOfBytesToWrite - nDone);
            if (nWritten < 0)
            {
                // An interrupted write has taken nothing, so nDone is unchanged and the same range
                // is tried again.
                if (errno == EINTR)
                {
                    continue;
                }
                // Bytes written before the error are in the file already, so their count is
                // reported along with the failure.
                if (lpNumberOfBytesWritten != nullptr)
                {
                    *lpNumberOfBytesWritten = nDone;
                }
                return FailWith(ERROR_WRITE_FAULT);
            }
            nDone += static_cast<DWORD>(nWritten);
        }
    }
    if (lpNumberOfBytesWritten != nullptr)
    {
        *lpNumberOfBytesWritten = nDone;
    }
    return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    ObjectRef ref = ResolveStream(hFile);
    if (!ref)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // FILE_BEGIN, FILE_CURRENT and FILE_END are 0, 1 and 2, so this check also keeps the index
    // into s_whence within its three entries.
    if (dwMoveMethod > FILE_END)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (ref.Get()->Kind() == ObjectKind::Device)
    {
        DeviceObject* pDevice = ref.As<DeviceObject>();
        // A device gets only the low 32 bits of the distance. The high half is not read, and is
        // set to 0 on return.
        DWORD dwPosition = pDevice->m_pRouter->Seek(pDevice->m_dwOpenContext, lDistanceToMove, dwMoveMethod);
        if (dwPosition == kDeviceFailed)
        {
            SetLastError(ERROR_GEN_FAILURE);
        }
        if (lpDistanceToMoveHigh != nullptr)
        {
            *lpDistanceToMoveHigh = 0;
        }
        return dwPosition;
    }
    // With a high half the two parts form one signed 64-bit distance: high 1 and low 0 is
    // 4294967296, high -1 and low -16 is -16. Casting the low part to DWORD stops its sign from
    // spreading over the high half. Without a high half the LONG is sign-extended, so -16 stays
    // -16.
    LONGLONG nDistance = lpDistanceToMoveHigh != nullptr
                             ? static_cast<LONGLONG>(
                                   (static_cast<ULONGLONG>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                   static_cast<DWORD>(lDistanceToMove))
                             : static_cast<LONGLONG>(lDistanceToMove);
    static const int s_whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off64_t nPosition = lseek64(ref.As<FileObject>()->m_nFd, nDistance, s_whence[dwMoveMethod]);
    if (nPosition < 0)
    {
        // EINVAL is how lseek64 reports a position before the start of the file, as the method was
        // checked above.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ERROR_GEN_FAILURE);
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh != nullptr)
    {
        *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<ULONGLONG>(nPosition) >> 32);
    }
    // The low half of a valid position can equal INVALID_SET_FILE_POINTER, for example at
    // 0x1FFFFFFFF. ERROR_SUCCESS lets the caller tell that from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<ULONGLONG>(nPosition) & 0xFFFFFFFFULL);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    // Only files have a size here; a device handle is answered with ERROR_INVALID_HANDLE.
    ObjectRef ref = HandleTable::Resolve(hFile, ObjectKind::File);
    struct stat st;
    if (!ref || fstat(ref.As<FileObject>()->m_nFd, &st) != 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    ULONGLONG nSize = static_cast<ULONGLONG>(st.st_size);
    if (lpFileSizeHigh != nullptr)
    {
        *lpFileSizeHigh = static_cast<DWORD>(nSize >> 32);
    }
    // A file of 5368709120 bytes, 0x140000000, gives 1 in the high half and 0x40000000 here.
    // Without lpFileSizeHigh the caller sees the low half alone.
    return static_cast<DWORD>(nSize & 0xFFFFFFFFULL);
}

BOOL FlushFileBuffers(HANDLE hFile)
{
    // Resolved without a kind because a device and a file both succeed, but in different ways.
    ObjectRef ref = HandleTable::Resolve(hFile);
    if (ref && ref.Get()->Kind() == ObjectKind::Device)
    {
        return TRUE; // a stream device has nothing buffered in the kernel
    }
    if (!ref || ref.Get()->Kind() != ObjectKind::File)
    {
        return FailWith(ERROR_INVALID_HANDLE);
    }
    return fsync(ref.As<FileObject>()->m_nFd) == 0 ? TRUE : FailWith(ERROR_WRITE_FAULT);
}

BOOL DeleteFileW(LPCWSTR lpFileName)
{
    if (lpFileName == nullptr || lpFileName[0] == 0)
    {
        return FailWith(ERROR_INVALID_NAME);
    }
    std::string path = CePath::ToHost(lpFileName);
    // unlink does not remove directories: Linux answers EISDIR, which becomes ERROR_ACCESS_DENIED.
    return unlink(path.c_str()) == 0 ? TRUE : FailWith(ErrorFromErrno(errno, path));
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    if (lpPathName == nullptr || lpPathName[0] == 0)
    {
        return FailWith(ERROR_INVALID_NAME);
    }
    std::string path = CePath::ToHost(lpPathName);
    if (mkdir(path.c_str(), 0777) == 0)
    {
        return TRUE;
    }
    // EEXIST is handled apart because ErrorFromErrno would turn it into ERROR_FILE_EXISTS, the
    // answer meant for CREATE_NEW.
    return FailWith(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno, path));
}

DWORD GetFileAttributesW(LPCWSTR lpFileName)
{
    if (lpFileName == nullptr || lpFileName[0] == 0)
    {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string path = CePath::ToHost(lpFileName);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
    {
        SetLastError(ErrorFromErrno(errno, path));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(st.st_mode))
    {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    // Looks at the owner's write bit alone, not at whether this process could write: mode 0444 is
    // read-only, 0644 is normal.
    return (st.st_mode & S_IWUSR) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                     LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED)
{
    ObjectRef ref = HandleTable::Resolve(hDevice, ObjectKind::Device);
    if (!ref)
    {
        return FailWith(ERROR_INVALID_HANDLE);
    }
    DeviceObject* pDevice = ref.As<DeviceObject>();
    DWORD nReturned = 0;
    // The router's answer is returned as it is, and no error is set here if it fails. The byte
    // count is stored in both cases, and stays 0 if the router does not touch it.
    BOOL bDone = pDevice->m_pRouter->IoControl(pDevice->m_dwOpenContext, dwIoControlCode,
                                               static_cast<PBYTE>(lpInBuffer), nInBufferSize,
                                               static_cast<PBYTE>(lpOutBuffer), nOutBufferSize, &nReturned);
    if (lpBytesReturned != nullptr)
    {
        *lpBytesReturned = nReturned;
    }
    return bDone;
}

FILE* _wfopen(const WCHAR* pszFileName, const WCHAR* pszMode)
{
    if (pszFileName == nullptr || pszMode == nullptr)
    {
        // As a C runtime call this reports through errno and not through the last error.
        errno = EINVAL;
        return nullptr;
    }
    std::string mode = TextConvert::ToUtf8(pszMode);
    std::string hostMode;
    // Only the letter t is dropped, wherever it stands: "rt+" becomes "r+" and "wb" stays "wb".
    for (char c : mode)
    {
        if (c != 't')
        { // text and binary are the same here
            hostMode += c;
        }
    }
    return fopen(CePath::ToHost(pszFileName).c_str(), hostMode.c_str());
}
