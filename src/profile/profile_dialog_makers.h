// Registers the makers of the avatar editor (130), the picture upload (136) and the stock icon
// picker (144) with the toolkit's child-dialog registry: each is made for the window that opens
// it and reports its end to that window itself.
#pragma once

void RegisterProfileDialogMakers();
