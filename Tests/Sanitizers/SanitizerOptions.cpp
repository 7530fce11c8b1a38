// Default options of the sanitizer runtimes, compiled into every program of a
// sanitizer build. Because they live in the programs rather than in the
// environment, ctest, the whole-program tests and a developer's direct run all use
// the same suppressions, and every report ends the program with one exit status
// that no other outcome uses, so a test that expects the game's own status 1
// after a reported failure cannot mistake a sanitizer report for it. Options set
// in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still win over these.

#ifndef LAGUNAR_SANITIZER_DIR
#error "LAGUNAR_SANITIZER_DIR must name the folder of the suppression files"
#endif

#define LAGUNAR_REPORT_EXIT_CODE "86"

extern "C" {

// intercept_tls_get_addr=0: this runtime (clang 14) guesses the bounds of a
// library's dynamic thread-local block from its address, and with the C library
// here the guess sometimes yields a bogus range that the leak check then scans
// and crashes on ("Tracer caught signal 11"), now and then at the exit of a test
// that loaded Mesa. The leak check finds those blocks anyway: it treats every
// allocation of the dynamic loader, dynamic thread-local blocks included, as a root.
__attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "exitcode=" LAGUNAR_REPORT_EXIT_CODE ":detect_leaks=1:check_initialization_order=1"
           ":intercept_tls_get_addr=0";
}

__attribute__((used, visibility("default"))) const char* __lsan_default_options()
{
    return "exitcode=" LAGUNAR_REPORT_EXIT_CODE ":suppressions=" LAGUNAR_SANITIZER_DIR "/lsan.supp";
}

__attribute__((used, visibility("default"))) const char* __ubsan_default_options()
{
    return "exitcode=" LAGUNAR_REPORT_EXIT_CODE ":print_stacktrace=1:halt_on_error=1"
           ":suppressions=" LAGUNAR_SANITIZER_DIR "/ubsan.supp";
}
}
