// The player profile: the dialogs in which a player chooses the picture the others see beside
// the name: the avatar editor, the personal picture upload and the stock icon picker. Each is a
// child dialog of the main dialog (skin/child_dialog.h), made through the maker the program
// registers for its template number; the main dialog reads the choice back and announces it.
#pragma once
