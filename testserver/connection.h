// One accepted TCP connection on the event loop: received bytes go to a handler as they
// come, sent bytes wait in the connection's own output queue until the socket takes them.
// Whatever is sent during one turn of the loop goes out together at the end of the turn (one
// send for many packets), not one send per packet; only a large packet that finds the queue
// empty is written at once, without being copied into the queue first.
//
// The queue is bounded: a send that would make it hold more than the limit closes the
// connection instead (a client that stopped reading costs its own connection, never the
// others'). The end of a connection is reported once, from a later turn of the loop, so a
// handler never sees its connection vanish in the middle of its own call; from the moment of
// the close on, sends are ignored and nothing more is received.
#pragma once

#include "testserver/event_loop.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum class CloseReason {
    kPeerClosed,     // the client ended the connection (orderly or by reset)
    kFailed,         // a read or write failed
    kOutputOverflow, // the output queue passed its limit
    kProtocol,       // the client broke the protocol
    kTimeout,        // the client stayed silent too long
    kServer,         // the server's own decision (a refusal, shutting down)
    kFlushed,        // everything queued went out after CloseAfterFlush
};

const char* CloseReasonName(CloseReason reason);

class Connection {
public:
    class Handler {
    public:
        virtual void OnReceived(Connection& connection, const unsigned char* bytes,
                                std::size_t count) = 0;
        virtual void OnClosed(Connection& connection, CloseReason reason) = 0;

    protected:
        ~Handler() = default;
    };

    // Takes the descriptor. Nothing happens until Start.
    Connection(EventLoop& loop, int fd, std::size_t maxOutputBytes);
    // Closes a descriptor still open, without reporting.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Start(Handler& handler);

    // Queues the bytes; they are written once the current callbacks of the loop's turn are
    // done (a large packet that finds the queue empty: at once). False when the connection is
    // closed, is closing, or has just been closed for overflowing or a failed write.
    bool Send(std::string_view bytes);
    // Stops reading (the handler gets nothing) until reading is switched on again; what the
    // client sends meanwhile waits in the socket, which in the end slows the client down.
    void SetReading(bool on);

    // Stops taking input; once the queue has gone out the connection shuts its sending side
    // and closes (kFlushed) when the client has closed too, or after a short linger. Input
    // that still arrives meanwhile is read and dropped, so the close does not turn into a
    // reset that could destroy the last answer before the client has read it. A client that
    // does not take the queued bytes within a few seconds is closed (kTimeout).
    void CloseAfterFlush();
    // Closes at once, dropping whatever is queued.
    void Close(CloseReason reason);

    bool IsOpen() const { return fd_ >= 0; }
    std::size_t QueuedBytes() const { return out_.size() - outStart_; }

private:
    void OnReady(short revents);
    void ReadSome();
    bool WriteQueued(); // false when the connection was closed
    void FinishFlush();
    void UpdateEvents();
    void ScheduleWrite();

    EventLoop& loop_;
    int fd_;
    std::size_t maxOutputBytes_;
    Handler* handler_ = nullptr;
    std::string out_;
    std::size_t outStart_ = 0;
    bool reading_ = true;     // the peer has not ended its side
    bool discarding_ = false; // input is read and dropped
    bool closeWhenFlushed_ = false;
    bool lingering_ = false;
    bool paused_ = false;       // SetReading(false)
    bool writePending_ = false; // a write is deferred to the end of the turn
    EventLoop::TimerId lingerTimer_ = 0;
    // Lets a deferred close report find out whether the connection still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
