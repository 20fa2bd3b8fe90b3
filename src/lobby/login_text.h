// The rule the welcome form holds an account and a password to before it logs in.
#pragma once

#include <cstddef>
#include <string_view>

// The longest account or password the login takes, in bytes.
constexpr std::size_t kMaxLoginTextBytes = 16;
// What the form's edits let the user type: one byte more, so an overlong text is refused with
// the form's message instead of being cut unseen.
constexpr std::size_t kLoginEditLimit = 17;

// True when the text is not empty, holds no full-width blank (Big5 A1 40) and, stepping over
// double-byte characters whole, none of the bytes & % ( ) < > / \ ' " and the blank.
bool IsValidLoginText(std::string_view text);

// IsValidLoginText and at most kMaxLoginTextBytes bytes long.
bool IsAcceptedLoginText(std::string_view text);
