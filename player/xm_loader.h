// Builds Module and Song from the open ModuleSource, in the player heap.
#pragma once

// Non-zero when the module loaded; 0 when it was refused or an allocation failed.
// Nothing is freed on failure: the player heap goes as a whole.
int LoadModule();
