// The lobby, the waiting room and the community around them: the screens before the game table.
//
// Screens (CScreenWnd, registered with the shell by number):
//   welcome_wnd.h     the first screen: login form and game-server list (server_list_entry.h,
//                     server_list_sources.h, login_text.h)
//   lobby_wnd.h       the lobby: the table grid, joining, the players' menu (lobby_wnd_texts.h
//                     its texts)
//   wait_wnd.h        the waiting room: the four seats until the game begins
//   screen_fade.h     the screens' fade from and to black
//
// What the screens keep and read beyond the room's records (room/room.h):
//   rejoin_guard.h    the tables the user recently joined, and how long until he may again
//
// Dialogs: input_password_dlg.h (a table's password), progress_dlg.h (a table's game progress),
// session_setting_dlg.h (the table master's settings); select_say_dlg.h (the chat phrase
// picker) and define_say_dlg.h (the own-phrase editor), with chat_phrases.h (the phrases' text
// rules), phrase_store.h (where they are kept) and phrase_dialog_makers.h (their makers for the
// main dialog); their buttons are placed by skin/anchored_control_skin.h.
//
// The friend list: friend_list.h (CFriendList, g_FriendList: the friends, the black list and
// the private messages, their windows and requests), with friend_list_model.h (its entries
// and decisions), friend_list_packets.h (its packets), chat_history.h (the stored
// conversations) and friend_list_dialog_skin.h (its windows' own skin files); its windows
// hot_chat_dlg.h (a private chat), history_dlg.h (a conversation's history) and
// add_friend_dlg.h (a name to add).
//
// The account dialogs the main dialog opens: statistics_dlg.h (a player's statistics, with
// statistics_texts.h their texts) and buy_time_dlg.h (buying play time, with buy_time_choice.h
// the choices).
#pragma once
