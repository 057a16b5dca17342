/*
 * Turns the Unix path in MHC_CAPTURE_FILE into a path on Wine's Z: drive, and reads that file's
 * size through the Windows file attributes.
 */
#include "capture_file.h"
#include <windows.h>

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
