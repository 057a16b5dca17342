// "Round Constants": the piece itself, arranged into patterns and an order.
#pragma once
#include "song.h"

Song ComposeSong();
