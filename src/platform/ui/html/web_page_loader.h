// Loads the browser engine's module on the first web page and makes page views from it. The
// module is looked for beside the executable, then where the build put it; once loaded it
// stays for the life of the process (its views and the engine's threads refer to its code).
// The GL context the engine shares (shared_gl_context.h) is made just before.
#pragma once

#include "platform/ui/html/web_page.h"

#include <memory>

namespace platform {

// A new page view in `parent`; null, with one warning "web view unavailable: <reason>" for
// the first failure, when the module cannot be loaded. Main thread only.
std::unique_ptr<WebPage> MakeWebPage(QWidget* parent, const WebPageEvents& events);

// Whether page views can be made: loads the module when that was not tried yet, and warns as
// MakeWebPage does when it cannot be loaded. Main thread only.
bool WebPagesAvailable();

} // namespace platform
