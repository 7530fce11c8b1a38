// Part of every program of the sanitizer build: libraries are never unloaded.
// The OpenGL libraries load Mesa's driver with dlopen and unload it when the last
// context or display goes; LeakSanitizer, which checks at process exit, would then
// find the driver's blocks with no module left to name in their stack traces and
// could neither scan the driver's globals nor match a suppression. Defining
// dlclose in the program takes precedence over the C library's for every library
// in the process, so each one stays mapped until the process ends.

extern "C" __attribute__((used, visibility("default"))) int dlclose(void*)
{
    return 0;
}
