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

// The base of each family of handlers: the context's references under the names the handlers
// use.
class TableCommandFamily {
protected:
    explicit TableCommandFamily(const TableCommandContext& context)
        : m_round(context.round), m_painter(context.painter), m_animator(context.animator),
          m_host(context.host), m_window(context.window) {}

    TableRound& m_round;
    CTablePainter& m_painter;
    CTableAnimator& m_animator;
    CTableHost& m_host;
    TableCommandWindow& m_window;
};
