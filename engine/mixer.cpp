#include "mixer.h"

int32_t MixBlock[MixBlockFrames * 2];
