#include "playback_test_support.h"
#include <tlhelp32.h>
#include <stdio.h>
#include <string.h>
#include "playback_control.h"

// NtQueryInformationThread's class for the address a thread was started at.
enum { ThreadQuerySetWin32StartAddress = 9 };
typedef LONG(WINAPI* QueryThreadFunction)(HANDLE, int, void*, ULONG, ULONG*);

static void* ThreadStartAddress(DWORD threadId)
{
    static QueryThreadFunction query = reinterpret_cast<QueryThreadFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    void* start = nullptr;
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (thread == NULL)
        return nullptr;
    query(thread, ThreadQuerySetWin32StartAddress, &start, sizeof start, nullptr);
    CloseHandle(thread);
    return start;
}

static std::vector<DWORD> OutputThreadIds()
{
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId() &&
            ThreadStartAddress(entry.th32ThreadID) == reinterpret_cast<void*>(OutputThread))
            ids.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

int CountOutputThreads()
{
    return int(OutputThreadIds().size());
}

int CountOutputThreadsSettled(int expected)
{
    int count = CountOutputThreads();
    for (int waited = 0; count != expected && waited < 1000; waited += 10) {
        Sleep(10);
        count = CountOutputThreads();
    }
    return count;
}

HANDLE OpenOutputThread(DWORD access)
{
    std::vector<DWORD> ids = OutputThreadIds();
    return ids.size() == 1 ? OpenThread(access, FALSE, ids[0]) : NULL;
}

int OutputThreadPriority()
{
    HANDLE thread = OpenOutputThread(THREAD_QUERY_INFORMATION);
    if (thread == NULL)
        return THREAD_PRIORITY_ERROR_RETURN;
    int priority = GetThreadPriority(thread);
    CloseHandle(thread);
    return priority;
}

int CountHeaps()
{
    return int(GetProcessHeaps(0, nullptr));
}

std::string CapturePath()
{
    char unixPath[MAX_PATH] = "";
    GetEnvironmentVariableA("MHC_CAPTURE_FILE", unixPath, sizeof unixPath);
    return std::string("Z:") + unixPath;
}

int64_t CaptureSize()
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(CapturePath().c_str(), GetFileExInfoStandard, &data))
        return -1;
    return int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

bool CaptureIsQuiet()
{
    int64_t before = CaptureSize();
    Sleep(300);
    return CaptureSize() == before;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    uint8_t chunk[65536];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    fclose(file);
    return bytes;
}

static uint32_t LoadLe32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }

std::vector<uint8_t> WavData(const std::vector<uint8_t>& wav)
{
    for (size_t at = 12; at + 8 <= wav.size(); at += 8 + LoadLe32(&wav[at + 4])) {
        uint32_t length = LoadLe32(&wav[at + 4]);
        if (memcmp(&wav[at], "data", 4) == 0 && at + 8 + length <= wav.size())
            return std::vector<uint8_t>(wav.begin() + long(at) + 8, wav.begin() + long(at) + 8 + long(length));
    }
    return {};
}
