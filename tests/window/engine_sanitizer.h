// For test programs that start the browser engine (include it in one file of the program).
// The engine is not built with the sanitizers: its own code frees with sizes that differ from
// the allocation's and keeps allocations (its own and the font library's it asked for) until
// the process ends. The address sanitizer is told to leave those alone; everything else stays
// checked.
#pragma once

extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n";
}
