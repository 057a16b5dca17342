// Reads a whole file, or standard input for "-", into memory for hashing.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

// The digest functions take a 32-bit length, so larger inputs are refused.
const uint64_t LargestInput = 0xFFFFFFFFu;

// On failure returns false and says why in `error` (without the path).
bool ReadInput(const char* path, std::vector<uint8_t>& bytes, std::string& error);
