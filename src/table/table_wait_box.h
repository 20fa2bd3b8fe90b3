// TableWaitBox: the modeless wait box shown while the table is left or restored, one at a time.
#pragma once

#include <memory>

class CWaitSessionDlg;
namespace platform {
class Window;
}

class TableWaitBox {
public:
    TableWaitBox();
    ~TableWaitBox();

    // Replaces any open box by a new one over the main dialog, or over `fallbackParent` when
    // there is none; its Cancel is blocked.
    void Open(platform::Window* fallbackParent);
    void Close();
    bool IsOpen() const { return m_box != nullptr; }

private:
    std::unique_ptr<CWaitSessionDlg> m_box;
};
