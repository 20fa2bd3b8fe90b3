/*
 * Turns key codes into the text of a shortcut. Digits, letters, the number pad and function keys
 * are worked out from their code ranges, other keys come from a table, and a code found in neither
 * gives an empty name. One formatter builds a whole accelerator with its modifiers; the other
 * appends a single key, so that a caller can chain several with plus signs.
 */
#include "skin/key_helper.h"

#include <cctype>

namespace {

struct Named {
    unsigned key;
    const char* name;
};

// The keyboard's names of the keys that have no character of their own.
constexpr Named kNames[] = {
    {0x08, "Backspace"},   {0x09, "Tab"},     {0x0D, "Enter"},     {0x10, "Shift"},
    {0x11, "Ctrl"},        {0x12, "Alt"},     {0x13, "Pause"},     {0x14, "Caps Lock"},
    {0x1B, "Esc"},         {0x20, "Space"},   {0x21, "Page Up"},   {0x22, "Page Down"},
    {0x23, "End"},         {0x24, "Home"},    {0x25, "Left"},      {0x26, "Up"},
    {0x27, "Right"},       {0x28, "Down"},    {0x2C, "Prnt Scrn"}, {0x2D, "Insert"},
    {0x2E, "Delete"},      {0x2F, "Help"},    {0x6A, "Num *"},     {0x6B, "Num +"},
    {0x6D, "Num -"},       {0x6E, "Num Del"}, {0x6F, "Num /"},     {0x90, "Num Lock"},
    {0x91, "Scroll Lock"}, {0xBA, ";"},       {0xBB, "="},         {0xBC, ","},
    {0xBD, "-"},           {0xBE, "."},       {0xBF, "/"},         {0xC0, "`"},
    {0xDB, "["},           {0xDC, "\\"},      {0xDD, "]"},         {0xDE, "'"},
};

} // namespace

std::string KeyName(unsigned key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
    // These are virtual-key codes, not characters: 0x61 is number pad 1, not "a".
    if (key >= 0x60 && key <= 0x69) return "Num " + std::to_string(key - 0x60);
    // 0x7B gives 0x7B - 0x70 + 1, that is F12.
    if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x70 + 1);
    for (const Named& n : kNames)
        if (n.key == key) return n.name;
    return {};
}

void CBCGKeyHelper::Format(std::string& out) const {
    out.clear();
    if (!accel_) return;
    if (accel_->fVirt & FCONTROL) out += "Ctrl+";
    if (accel_->fVirt & FSHIFT) out += "Shift+";
    if (accel_->fVirt & FALT) out += "Alt+";
    if (accel_->fVirt & FVIRTKEY) {
        out += KeyName(accel_->key).substr(0, 63);
    } else if (accel_->key != 27) {
        // Without FVIRTKEY the key is a character code and is added as it stands; 27, the Esc
        // character, adds nothing.
        out += static_cast<char>(accel_->key);
    }
}

void CBCGKeyHelper::AppendKeyName(std::string& out, unsigned virtualKey, bool last) {
    std::string name = KeyName(virtualKey).substr(0, 49);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the first letter goes back to upper case: "Page Up" becomes "Page up", and ";" has no
    // letter to raise.
    for (char& c : name) {
        if (std::islower(static_cast<unsigned char>(c))) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            break;
        }
    }
    out += name;
    if (!last) out += "+";
}
