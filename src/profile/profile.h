// The player profile: the dialogs in which a player chooses the picture the others see beside
// the name: the avatar editor, the personal picture upload and the stock icon picker. Each is a
// child dialog of the main dialog (skin/child_dialog.h), made through the maker the program
// registers for its template number (RegisterProfileDialogMakers, profile_dialog_makers.h);
// the main dialog reads the choice back and announces it.
//
//   CFaceDIYDlg (130, face_diy_dlg.h)     the avatar editor: edits the avatar composer's code;
//                      its buttons in face_diy_buttons.h, what they do to the code in
//                      avatar_selection.h
//   CSelectIconDlg (144, select_icon_dlg.h) the stock icon picker: a strip of the stock icons,
//                      its geometry and drawing in icon_strip.h
//   CUploadPictureDlg (136, upload_picture_dlg.h) the personal picture upload; the picture's
//                      rules (what is kept, scaled, encoded, deleted) in picture_upload.h
#pragma once
