/*
 * Records the requested screen number without switching to that screen itself.
 */
#include "shell/main_dialog.h"

void CQinvar16Dlg::SetPendingScreen(int screen) {
    m_nPendingScreen = screen;
}
