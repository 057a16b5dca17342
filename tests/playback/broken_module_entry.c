// A resource-only library carries no code of its own; the linker wants one object.
int BrokenModuleMarker;
