// Under AddressSanitizer a test run with a preload library (the fault library) in front of the
// sanitizer's runtime would stop at once; these defaults let it run. Unused otherwise.
extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0"; }
