// The game table: the main dialog's screen 4, where the hands are played. The server deals and
// judges; the table replays its commands one at a time, offers only the choices it sends,
// returns the player's decisions, counts down and plays automatically when asked.
//
// The screen:
//   qinvar16_wnd.h    CQinvar16Wnd: creation, the replay queue, prompts and countdowns, the
//                     commands of a hand (one .cpp per concern, listed in the header)
//
// What it keeps and how it shows it:
//   tile_code.h       the tile and claim-action codes
//   hand_ops.h        the seats' tiles: sorting, moves, discards, draws, flowers and melds
//   seat_lookup.h     seats by user, account and wind; the seat order by wind
//   wall_state.h      the wall, its break and the two ends tiles are taken from
//   discard_pool.h    the discarded tiles in the middle
//   table_layout.h    where every part of the table lies in its 640x480 picture
//   table_sheets.h    the skin's pictures the table draws from
//   table_sounds.h    the skin's sounds the table plays
//   table_painter.h   the table picture: background, hands, wall, pool, marks, panels
//   table_overlays.h  pictures over the table picture on the window only
//   table_animator.h  dice, titles, action frames, hints, the prompt mark; computer voices
//   voice_pack.h      the computer players' voice package
//   table_host.h      what the painter and animator ask of the window
//   table_requests.h  the requests the table sends, byte for byte
#pragma once
