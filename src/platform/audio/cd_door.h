// The tray of the machine's CD drive.
#pragma once

namespace platform {

// Opens (ejects) or closes the tray of the default CD drive (/dev/cdrom). 0 on success, else
// the errno of the failure (ENOENT when there is no drive).
int SetCdTrayOpen(bool open);

} // namespace platform
