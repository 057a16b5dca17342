// Reading a sample's stored data from the source and turning it, in place in
// the sample's own data room, into signed 16-bit values with a loop guard.
#pragma once

struct XmSample;

enum { PackedSampleMark = 0xAD };   // packing byte of 4-bit delta codes

// Reads and decodes the sample's data in its stored form (delta PCM or 4-bit
// delta codes), then sets the guard value past the loop end.
void ReadSampleData(XmSample* sample);
