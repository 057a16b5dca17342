#include "app_state.h"

HINSTANCE Instance;
char SharedTextBuffer[SharedTextCapacity];
