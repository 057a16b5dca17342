/*
 * Defines the shared globals; as statics they start zero-filled, Instance included.
 */
#include "app_state.h"

HINSTANCE Instance;
char SharedTextBuffer[SharedTextCapacity];
wchar_t SharedPathBuffer[SharedTextCapacity];
