// mhcalc -r: the folders named on the command line walked as the window walks
// them (folder_walk.h), listed through the system's directory calls.
#pragma once
#include "folder_walk.h"

// A ListFolderFunction over the file system, for a walk whose names are paths
// from the current directory (the prefix is the folder as it was given).
// Entries are taken for what they are, not for what a link points to.
uint32_t ListFolderEntries(void* context, const char* name, FolderListing* listing, FolderIdentity* identity);

// Whether `path` names a folder, following a link: an operand is walked only then.
bool IsFolder(const char* path);
