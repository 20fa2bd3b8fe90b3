/*
 * Builds the password and note edits over the page's picture and writes accepted changes back to
 * the table's settings. Create makes the window before the controls, because the edits are its
 * children, and gathers their failures in one mask. CreateControls keeps the starting texts, and
 * Commit later measures the edits against those copies, so an untouched text is not written.
 */
#include "room/pass_note_page.h"

#include "foundation/ini_file.h"
#include "room/table_settings.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"

namespace {

constexpr char kPassNoteSection[] = "PassNotePage";

// Whether the table can take the text: at most `limit` bytes, and free of the byte that
// separates the password from the note on the wire.
bool Takes(const std::string& text, std::size_t limit) {
    // The limit is inclusive and counts bytes, not characters: with a limit of 16, a text of 16
    // bytes passes and one of 17 does not.
    return text.size() <= limit && text.find('\x01') == std::string::npos;
}

} // namespace

CPassNotePage::CPassNotePage() = default;

CPassNotePage::~CPassNotePage() = default;

bool CPassNotePage::Create(platform::Window& dialog, const CRect& area, int id) {
    if (!CreatePage(dialog, area, id)) return false;
    // True from here on means that the window exists, not that the page is complete. A missing
    // picture and a failed note edit give 0x1 | 0x8 = 0x9, and the page then stays hidden.
    m_failures = CreateControls();
    ReportCreateFailure(kPassNoteSection, m_failures);
    if (m_failures == 0) Show(true);
    return true;
}

bool CPassNotePage::CreateEdit(CEditEx& edit, int id, const char* name, const std::string& text) {
    const std::string key(name);
    // The name is the prefix of each skin key, so "Note" reads NotePosition, NoteNormalTextColor
    // and so on.
    const CRect place = g_SkinIni.GetRect(kPassNoteSection, key + "Position", CRect());
    if (!edit.Create(*this, place, id)) return false;
    edit.SetHoverColors(true);
    if (const platform::Font* font = DefaultFont()) edit.SetFont(*font);
    edit.SetTextColor(g_SkinIni.GetColor(kPassNoteSection, key + "NormalTextColor", kSkinNoColour),
                      g_SkinIni.GetColor(kPassNoteSection, key + "OverTextColor", kSkinNoColour));
    edit.SetBackColor(g_SkinIni.GetColor(kPassNoteSection, key + "NormalBackColor", kSkinNoColour),
                      g_SkinIni.GetColor(kPassNoteSection, key + "OverBackColor", kSkinNoColour));
    edit.SetText(text);
    edit.Show(true);
    return true;
}

std::uint32_t CPassNotePage::CreateControls() {
    std::uint32_t mask = LoadPicture(kPassNoteSection, "PassNotePageBmp");
    // The password shows as typed: the table master shares it with the players he invites.
    m_strPassword = g_TableSettings.password;
    if (!CreateEdit(m_password, kPasswordId, "Password", m_strPassword)) mask |= kFailPassword;
    m_strNote = g_TableSettings.note;
    if (!CreateEdit(m_note, kNoteId, "Note", m_strNote)) mask |= kFailNote;
    return mask;
}

bool CPassNotePage::Commit() {
    bool changed = false;
    // The two texts are judged separately, so a refused note does not hold back a valid password.
    // An edit that could not be made is passed over and its setting stays as it was.
    if (m_note.IsCreated()) {
        const std::string note = m_note.GetText();
        if (note != m_strNote && Takes(note, kMaxNote)) {
            g_TableSettings.note = note;
            changed = true;
        }
    }
    if (m_password.IsCreated()) {
        const std::string password = m_password.GetText();
        if (password != m_strPassword && Takes(password, kMaxPassword)) {
            g_TableSettings.password = password;
            changed = true;
        }
    }
    return changed;
}
