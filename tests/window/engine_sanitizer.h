// For test programs that start the browser engine. Several files of one program may include it:
// the definitions are weak, and the linker keeps one.
// The engine is not built with the sanitizers: its own code frees with sizes that differ from
// the allocation's and keeps allocations (its own and the font library's it asked for) until
// the process ends. The address sanitizer is told to leave those alone; everything else stays
// checked.
#pragma once

extern "C" __attribute__((weak)) const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n";
}
