// CBCGKeyHelper: the text of an accelerator, as a menu shows it after its caption
// ("Ctrl+Shift+F5").
#pragma once

#include <string>

// Accelerator flags, with the values of the system the program was written for.
constexpr unsigned char FVIRTKEY = 0x01;
constexpr unsigned char FSHIFT = 0x04;
constexpr unsigned char FCONTROL = 0x08;
constexpr unsigned char FALT = 0x10;

struct ACCEL {
    unsigned char fVirt = 0;
    unsigned short key = 0; // a virtual key with FVIRTKEY, else a character
    unsigned short cmd = 0;
};

// The name the keyboard gives a virtual key ("F5", "Page Up", "A"); empty when it has none.
std::string KeyName(unsigned virtualKey);

class CBCGKeyHelper {
public:
    explicit CBCGKeyHelper(const ACCEL* accel = nullptr) : accel_(accel) {}

    // Empty without an accelerator; otherwise "Ctrl+", "Shift+", "Alt+" as flagged, then the
    // key's name, or the character itself (the Escape character adds nothing).
    void Format(std::string& out) const;
    // The key's name in lower case but for its first letter, with "+" unless it is the last.
    static void AppendKeyName(std::string& out, unsigned virtualKey, bool last);

private:
    const ACCEL* accel_;
};
