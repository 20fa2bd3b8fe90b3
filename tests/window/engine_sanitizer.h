// Marks a test file that starts the browser engine: its subsystem's engine program (or its own
// program) takes it, and that program links engine_sanitizer.cpp, the address sanitizer's
// options for the engine (see there).
#pragma once
