// CPleaseDiceDlg: the picture asking the dealer to throw the dice. Modeless; the table opens
// it when the server asks the own seat to roll and destroys it. A press anywhere on it is
// passed to the table as the table's own click at (400,300), which throws the dice while the
// roll prompt is open; Enter and Esc do nothing.
#pragma once

#include "skin/skin_dialog.h"

#include <cstdint>

class CPleaseDiceDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 134;
    // Where the table takes the passed click.
    static constexpr int kClickX = 400;
    static constexpr int kClickY = 300;

    // `owner` (the table) receives the clicks and places the picture; not owned.
    explicit CPleaseDiceDlg(platform::Window* owner);
    ~CPleaseDiceDlg() override;

    std::uint32_t GetFailureMask() const { return m_failures; }

    std::intptr_t OnMessage(const platform::Message& message) override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    bool OnInitDialog() override;

private:
    platform::Window* m_pOwner = nullptr;
    std::uint32_t m_failures = 0;
};
