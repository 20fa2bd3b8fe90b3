// The game table: the main dialog's screen 4, where the hands are played. The server deals and
// judges; the table replays its commands one at a time, offers only the choices it sends,
// returns the player's decisions, counts down and plays automatically when asked.
//
// The screen:
//   qinvar16_wnd.h    CQinvar16Wnd: creation, the replay queue, prompts and countdowns, the
//                     commands of a hand, results and the restore (one .cpp per concern,
//                     listed in the header)
//   own_seat.h        whether a command is about the local player
//
// What it keeps and how it shows it:
//   tile_code.h       the tile and claim-action codes
//   hand_ops.h        the seats' tiles: sorting, moves, discards, draws, flowers and melds
//                     (hand_slots.h: the working copy an operation changes before it commits)
//   seat_lookup.h     seats by user, account and wind; the seat order by wind
//   wall_state.h      the wall, its break and the two ends tiles are taken from
//   discard_pool.h    the discarded tiles in the middle
//   table_layout.h    where every part of the table lies in its 640x480 picture
//   table_sheets.h    the skin's pictures the table draws from
//   table_sounds.h    the skin's sounds the table plays
//   table_painter.h   the table picture: background, hands, wall, pool, marks, panels
//   table_seat_picture.h  a seat's picture at the table: computers' cells, the auto-play badge
//   table_overlays.h  pictures over the table picture on the window only
//   table_animator.h  dice, titles, action frames, hints, the prompt mark; computer voices
//   voice_pack.h      the computer players' voice package
//   table_host.h      what the painter and animator ask of the window
//   table_requests.h  the requests the table sends, byte for byte
//   result_board.h    the result of a hand drawn over the table
//   game_log.h        the monthly log of won hands
//   game_record.h     the game record file (game_record_tags.h: its tagged text)
//
// Dialogs: wait_action_dlg.h (the action bar of a claim or ready offer), eat_select_dlg.h and
// gang_select_dlg.h (the chow and kong choices; tile_choice_dlg.h, tile_choice_button.h and
// claim_dialog_parts.h what the three share), please_dice_dlg.h (the dice picture),
// escape_dlg.h (leaving during a game).
#pragma once
