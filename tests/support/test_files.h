// Whole files in memory for the tests, the folder of shared real modules, and
// the check that a generator still draws exactly what is committed.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

// False when the file cannot be opened or a read fails; bytes then hold what was read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

// The file's bytes; empty when it cannot be read.
std::vector<uint8_t> FileBytes(const std::string& path);

// Expects the file at path to hold exactly these bytes; regenerate tells how to remake it.
void ExpectFileHolds(const std::string& path, const uint8_t* bytes, size_t length, const char* regenerate);

// The folder of shared real modules: the SHARED_MODULES_DIR setting.
extern const char* const SharedModulesFolder;

// The names of the .xm files in SharedModulesFolder, sorted; false when the
// folder cannot be opened (it is absent: the tests over it skip).
bool ListSharedModules(std::vector<std::string>* names);

// The path of the file of that name in SharedModulesFolder.
std::string SharedModulePath(const std::string& name);
