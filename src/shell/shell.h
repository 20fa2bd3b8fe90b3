// The shell: the program's start-up and its one top-level window, which hosts the screens and
// owns the session with the game server.
//
//   qinvar16_app.h      CQinvar16App: start-up and end
//   main_dialog.h       CQinvar16Dlg: the main dialog, its screens, menus and dispatch
//   screen_registry.h   which window each screen number is made of
//   packet_route.h      where a received packet goes
//   server_info_block.h the server information block sent after login (server_info_state.h,
//                       server_info_store.h what is kept of it)
//   account_state.h     the account's state as the server reports it
//   background_music.h  the main dialog's music (music_playlist.h its songs)
//   web_grab.h          web fetches on worker threads (banners, update information)
#pragma once
