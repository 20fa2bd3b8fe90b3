// The address sanitizer's options for the test programs that start the browser engine.
// The engine is not built with the sanitizers: its own code frees with sizes that differ from
// the allocation's and keeps allocations (its own and the font library's it asked for) until
// the process ends. The address sanitizer is told to leave those alone; everything else stays
// checked.
// These are strong definitions in an object of the program itself: clang links the sanitizers'
// runtime into the program with weak defaults of its own, which a weak definition here would
// not replace.

extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n";
}
