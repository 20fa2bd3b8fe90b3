// The skinned window toolkit: every dialog of the program is a CSkinDialog whose look comes
// from the skin description and its per-dialog skin files.
//
//   skin_values.h     the value forms (integers, rectangles, colours, anchors, drag areas)
//   skin_file.h       the per-dialog skin file and its "Define" section
//   skin_compositor.h composing a window image from skin pieces, and its shape
//   skin_dialog.h     CSkinDialog, the skinned dialog base
//   skin_failure.h    the failure mask of CreateControls and its warning
//   skin_plain_message_box.h  the unskinned OK box that warning shows in
//   shell_services.h  the package, the main dialog and WM_APP_DIALOG_CLOSED, as the shell sets them
//   program_resources.h  the pictures built into the program (splash, logos, hidden picture)
//   dialog_button_skin.h  a dialog button placed and skinned from the skin description
//   anchored_control_skin.h  controls placed by anchored positions, buttons skinned there
//   dialog_placeholder.h  the template items that controls take the place of
//   dialog_notify.h   where a modeless dialog reports its end, once
//   html_message_format.h  the page an HTML message body is written into
//
// Dialogs: message_box_dlg.h (the skinned message box), system_message_dlg.h (server notices
// and other system messages), wait_dlg.h (the connecting box), splash_dlg.h and
// splash_dlg_thread.h (the splash of start-up), about_dlg.h (the About box, with
// credits_static.h).
//
// Controls: html_ctrl.h (the HTML view as a dialog control, over platform/html/html_view.h).
//   tracker.h         CTracker, the modal loop that follows a drag of the mouse
//   menu_xp.h         CMenuXP, the owner-drawn pop-up menu (menu_xp_item.h its entries,
//                     menu_xp_popup.h the window it is tracked in, key_helper.h accelerator texts)
//   custom_tab_ctrl.h CCustomTabCtrl, the strip of sheet tabs
//   bitmap_slider.h   CBitmapSlider, the slider drawn from a channel and a thumb picture
//   progress_ctrl_ex.h  the self-drawn progress bar with its two-coloured percentage
//   list_box_ex.h     the owner-drawn list box with icons (over platform/ui/list_control.h)
//   image_list.h      a row of pictures of any cell width, drawn plain or greyed
//   peak_meter_ctrl.h  the level meter with falling bands and held peaks
//   chat_rich_edit.h  the chat log with emoticon pictures (over platform/ui/rich_log.h)
//   emoticon.h        g_Emoticons, the emoticon codes and their pictures
//   emoticon_scan.h   a chat line cut into text and emoticon pictures
//   tree_ctrl_ex.h    CTreeCtrlEx, the tree of groups and players (over platform/ui/tree_control.h)
//   color_text.h      CColorText, a run of coloured text with its hidden link tail
//   multi_color_static.h  a label of coloured segments side by side
//   banner_static.h   CBannerStatic, the scrolling marquee
//   notice_ctrl.h     CNoticeCtrl, the one-line notice that blinks
//   scroll_link.h     CScrollLink, the ticker of links
//   web_address.h     which addresses from server text may be opened
#pragma once

#include "skin/skin_dialog.h"
#include "skin/skin_failure.h"
#include "skin/skin_file.h"
#include "skin/skin_values.h"
