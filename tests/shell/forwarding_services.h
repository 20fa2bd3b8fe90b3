// Services a test hands a main dialog: every call passes on to the services the dialog had
// before (its own); a test derives and replaces only what it answers itself, calling the base
// for what it lets through. They are the dialog's from construction until destruction, so a
// member of the test's dialog class serves the dialog exactly as long as that class is alive.
#pragma once

#include "shell/main_dialog.h"
#include "shell/services_relay.h"

namespace shelltest {

class ForwardingServices : public ServicesRelay {
public:
    explicit ForwardingServices(CQinvar16Dlg& dialog)
        : ServicesRelay(dialog.Services()), dialog_(dialog) {
        dialog_.SetServices(this);
    }
    ~ForwardingServices() override { dialog_.SetServices(nullptr); }
    ForwardingServices(const ForwardingServices&) = delete;
    ForwardingServices& operator=(const ForwardingServices&) = delete;

private:
    CQinvar16Dlg& dialog_;
};

} // namespace shelltest
