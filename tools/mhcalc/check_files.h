// mhcalc -c: verifies the files that checksum files list (coreutils, BSD and
// SFV lines, or a saved report), with the messages and exit status of
// coreutils' check mode.
#pragma once
#include <stddef.h>

// What is printed; the last of --quiet, --status and --warn given wins.
enum CheckVerbosity {
    CheckNormal,         // "NAME: OK" too
    CheckQuiet,          // failures and warnings only
    CheckStatusOnly,     // nothing on standard output, no warnings: the exit status says it
    CheckWarn,           // also a message for each improperly formatted line
};

struct CheckOptions {
    int forcedRow;           // -a: every line must be this algorithm; or NoDigestRow
    CheckVerbosity verbosity;
    bool strict;             // improperly formatted lines fail the check
    bool ignoreMissing;      // listed files that do not exist are passed over
    bool showProgress;       // a progress line for long inputs on standard error
};

// Checks each checksum file ("-" is standard input) in turn; true when all passed.
bool CheckChecksumFiles(const char* const* lists, size_t count, const CheckOptions* options);
