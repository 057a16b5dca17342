// What a voice does when its play position reaches the end of its loop (or of
// its sample). Positions here are the voice's whole 32.32 play position:
// position << PositionFractionBits | positionFraction, with the 32-bit wrap of the position field.
#pragma once
#include <stdint.h>

struct XmSample;

// A forward loop: a position past the loop end continues as far into the loop as
// it overshot (modulo the loop length); one at or before the end starts the loop
// again. The fraction never changes.
uint64_t WrapForwardLoop(uint64_t playPosition, const XmSample* sample);

// A ping-pong loop: mirrors the position about the boundary just crossed (the
// loop end when *backward is 0, the start when 1), turns the direction and keeps
// mirroring, alternately about the start and the end, until the position lies in
// the loop. The comparisons use the unsigned 32-bit position, so a position that
// wrapped below 0 stays where the first mirror put it.
uint64_t BouncePingPongLoop(uint64_t playPosition, const XmSample* sample, uint8_t* backward);
