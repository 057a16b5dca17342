#include "module/xm_module.h"

XmModule Module;

// Its data room holds the three values every sample has past its end, so a
// reader of the guard values finds zeros here too.
static int16_t EmptySampleData[SampleGuardValues];
XmSample EmptySample = {0, 0, 0, 0, 0, 0, 0, 0, 0, LoopNone, EmptySampleData};
