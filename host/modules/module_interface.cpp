// Built into each module: the interface its code was compiled against,
// which the command compares with its own before it calls the module, so
// that a module of another build is refused in one line instead of called
// with types of another shape.
extern "C" __attribute__((visibility("default"))) const char LoaderModuleInterface[] =
    LOADER_MODULE_INTERFACE;
