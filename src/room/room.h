// The room: what the lobby, the waiting room and the game table share about the table the user
// sits at, its seats and the players around it.
//
//   seat_record.h       CQinvarUser, the four seats' records (g_Users)
//   table_settings.h    the table the user sits at (g_TableSettings)
//   lobby_records.h     the lobby's tables and players
//   lobby_state.h       the lobby's contents: its commands read and applied, join results,
//                       requests
//   wait_bodies.h       the waiting room's commands read, and its requests
//   seat_picture.h      a seat's picture drawn by its icon type
//   friend_services.h   what the screens ask of the friend list (friend_entry.h its entries)
//   player_menu.h       the players' menu of the waiting room and the table
//   interface_font.h    the font of the screens' own texts
//
// Dialogs: wait_session_dlg.h (a join waiting for its answer), to_be_master_dlg.h (the
// new-master picture), option_dlg.h (the options, with option_page.h, pass_note_page.h,
// kick_page.h and wave_option_page.h).
#pragma once
