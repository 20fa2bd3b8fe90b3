// CChildDialog: the base of the modeless dialogs the main dialog keeps at most one of each:
// the avatar editor (130), the picture upload (136), the phrase picker (141), the own-phrase
// editor (143) and the stock icon picker (144). The main dialog hands each what it needs when
// it opens it (SetStart) and reads its choice when it reports OK (GetResult); the dialog
// reports its end with WM_APP_DIALOG_CLOSED, its template number and 1 (OK) or 2 (Cancel), and
// stays until the main dialog destroys it.
//
// The dialogs live in the libraries above this one, so they are made through makers the
// program registers by template number at start-up; a template without a maker makes nothing
// (the main dialog then refuses to open it and says so in the error log).
#pragma once

#include "skin/skin_dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the main dialog hands a child dialog when it opens it.
struct ChildDialogStart {
    int iconType = 0;                 // the own picture's kind (icon picker, picture upload)
    std::string avatarCode;           // the own avatar code (avatar editor)
    std::string picturePath;          // the own picture file (picture upload)
    std::vector<std::string> players; // the other players at the table (phrase picker)
};

// What the main dialog reads back from a child dialog that reported OK.
struct ChildDialogResult {
    int iconType = -1;            // the kind chosen (icon picker, picture upload)
    std::string avatarCode;       // the avatar made (avatar editor)
    std::string picturePath;      // the picture chosen (picture upload)
    bool pictureReplaced = false; // the upload replaced the picture file
    std::string phrase;           // the phrase picked (phrase picker)
    bool sendAtOnce = false;      // the picker asks for the phrase to be sent at once
};

class CChildDialog : public CSkinDialog {
public:
    using CSkinDialog::CSkinDialog;

    virtual void SetStart(const ChildDialogStart& start) { (void)start; }
    virtual ChildDialogResult GetResult() const { return {}; }
};

using ChildDialogMaker = std::function<std::unique_ptr<CChildDialog>(platform::Window* owner)>;

// The maker of a template number's dialog; an empty maker removes it.
void RegisterChildDialogMaker(int templateId, ChildDialogMaker maker);
// A new dialog of that template, not yet created; null without a maker.
std::unique_ptr<CChildDialog> MakeChildDialog(int templateId, platform::Window* owner);
