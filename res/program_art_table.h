// The pictures built into the program (generator/program_art.txt): start-up, and any test that
// shows a window using them, registers them with the toolkit first.
#pragma once

#include "skin/program_resources.h"

// Hands the table to SetProgramResources.
void RegisterProgramArt();
