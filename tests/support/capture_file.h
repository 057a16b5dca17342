// The file the captured audio device writes, named by MHC_CAPTURE_FILE as a
// Unix path and reached through Wine's Z: drive.
#pragma once
#include <stdint.h>
#include <string>

// The capture file as a Windows path.
std::string CapturePath();

// Its size in bytes; -1 when it does not exist.
int64_t CaptureSize();
