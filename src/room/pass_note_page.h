// CPassNotePage: the table master's page of the options dialog for the table's password and
// note. Both edits start with the table's current texts; the dialog's OK commits them.
#pragma once

#include "room/option_page.h"
#include "skin/edit_ex.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CPassNotePage : public COptionPage {
public:
    static constexpr int kPasswordId = 2000;
    static constexpr int kNoteId = 2001;
    // The longest texts the table takes, in bytes; a longer text is not taken.
    static constexpr std::size_t kMaxPassword = 16;
    static constexpr std::size_t kMaxNote = 64;
    // Failure bits of the controls (the picture's are COptionPage's).
    static constexpr std::uint32_t kFailPassword = 0x4;
    static constexpr std::uint32_t kFailNote = 0x8;

    CPassNotePage();
    ~CPassNotePage() override;

    // Makes the page (hidden) in the dialog's page area with its picture and edits; shows it
    // when everything loaded. False when the window cannot be made.
    bool Create(platform::Window& dialog, const CRect& area, int id);

    // Takes an edited note of at most kMaxNote bytes and an edited password of at most
    // kMaxPassword bytes into the table's settings; true when either was taken. A text that
    // holds the byte 0x01 (the separator of the two on the wire) is not taken either.
    bool Commit();

    CEditEx& GetPasswordEdit() { return m_password; }
    CEditEx& GetNoteEdit() { return m_note; }

private:
    std::uint32_t CreateControls();
    bool CreateEdit(CEditEx& edit, int id, const char* name, const std::string& text);

    CEditEx m_note;
    CEditEx m_password;
    std::string m_strNote;
    std::string m_strPassword;
};
