// TableCommandContext: what a family of replayed command handlers works on: the round state,
// the table's drawing and animations, the host's pauses and sounds, and the window's few
// operations. Every reference outlives the handlers (the window owns them all).
#pragma once

class CTableAnimator;
class CTableHost;
class CTablePainter;
class TableCommandWindow;
struct TableRound;

struct TableCommandContext {
    TableRound& round;
    CTablePainter& painter;
    CTableAnimator& animator;
    CTableHost& host;
    TableCommandWindow& window;
};
