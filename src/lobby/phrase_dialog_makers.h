// Registers the makers of the phrase picker (141) and the own-phrase editor (143) with the
// toolkit's child-dialog registry: each is made for the window that opens it and reports its
// end to that window with WM_APP_DIALOG_CLOSED.
#pragma once

void RegisterPhraseDialogMakers();
