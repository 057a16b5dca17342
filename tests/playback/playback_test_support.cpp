/*
 * Finds the player's output threads by walking a Toolhelp snapshot of threads and matching each
 * thread's start address, read through NtQueryInformationThread, against OutputThread. Counting,
 * settled counting, opening the thread and reading its priority all build on that list of ids. The
 * remaining helpers count process heaps, watch the capture file's size and pull the data chunk out
 * of a WAV file.
 */
#include "playback_test_support.h"
#include <tlhelp32.h>
#include <string.h>
#include "load_le.h"
#include "player/win32/playback_control.h"

// NtQueryInformationThread's class for the address a thread was started at.
enum { ThreadQuerySetWin32StartAddress = 9 };
typedef LONG(WINAPI* QueryThreadFunction)(HANDLE, int, void*, ULONG, ULONG*);

static void* ThreadStartAddress(DWORD threadId)
{
    // Looked up from ntdll once, on the first call.
    static QueryThreadFunction query = reinterpret_cast<QueryThreadFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    void* start = nullptr;
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    // A thread that has ended since the snapshot cannot be opened, so it is not counted.
    if (thread == NULL)
        return nullptr;
    // The status is ignored: when the query fails, start stays null and the thread matches
    // nothing.
    query(thread, ThreadQuerySetWin32StartAddress, &start, sizeof start, nullptr);
    CloseHandle(thread);
    return start;
}

static std::vector<DWORD> OutputThreadIds()
{
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry;
    // Thread32First needs dwSize set before it is called.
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
    // Polls every 10 ms for about a second, and returns the last count even when it never reaches
    // expected.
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

bool CaptureIsQuiet()
{
    int64_t before = CaptureSize();
    Sleep(300);
    return CaptureSize() == before;
}

std::vector<uint8_t> WavData(const std::vector<uint8_t>& wav)
{
    // Skips the 12-byte RIFF header, then steps over chunks, each with an 8-byte id and length
    // header; a data chunk whose length runs past the file is passed over.
    for (size_t at = 12; at + 8 <= wav.size(); at += 8 + LoadLe32(&wav[at + 4])) {
        uint32_t length = LoadLe32(&wav[at + 4]);
        if (memcmp(&wav[at], "data", 4) == 0 && at + 8 + length <= wav.size())
            return std::vector<uint8_t>(wav.begin() + long(at) + 8, wav.begin() + long(at) + 8 + long(length));
    }
    return {};
}
