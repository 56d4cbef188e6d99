// Built into each module: the interface its code was compiled against,
// which the command compares with its own before it calls the module, so
// that a module of another build is refused in one line instead of called
// with types of another shape. It lies in a section of its own, which the
// command reads from the file before it opens the module, so that the code
// of a module of another build never runs.
extern "C" __attribute__((visibility("default"), section(".loader_interface"), used))
const char LoaderModuleInterface[] = LOADER_MODULE_INTERFACE;
