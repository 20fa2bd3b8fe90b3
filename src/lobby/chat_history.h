// The stored conversation with each partner, in the user-data store: section "$" followed by
// the partner's name with its ASCII letters lower-cased, "Count" lines under the keys "1" to
// Count, oldest first, each "time\x01sender\x01receiver\x01message" with the time as
// "%Y-%m-%d %H:%M:%S". The message is the rest of the line, so separators inside it survive.
//
// Lines stay until the player clears them. Only bounds far beyond what conversations reach
// keep a server from growing the store without end: a partner's lines take at most
// partnerBytes (4 MiB, some 30,000 lines of ordinary chat); a write beyond drops his oldest
// lines down to keepPartnerBytes and renumbers the rest from 1. All partners' lines together
// take at most totalBytes (64 MiB); a write beyond removes whole histories of the partners
// written to least recently until keepTotalBytes remain. A Count read beyond kMaxReadLines
// (an edited file; more lines than partnerBytes can hold) reads as that many.
//
// Writes are batches: the store's automatic saving is off while one runs. Its end leaves the
// file to one save a moment later (DeferredSave), which the lines that follow meanwhile share:
// a whole-file save per line would cost as much as the store is big. The waiting lines are
// written by SaveNow, when this ends, and by any save or load of the store's file.
#pragma once

#include "foundation/deferred_save.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCryptIniFile;

struct ChatLine {
    std::string time; // "%Y-%m-%d %H:%M:%S"
    std::string sender;
    std::string receiver;
    std::string message;
};

// The history page: the header, then for each line from the newest to the oldest the line
// template with its "%s" taken by the time, the sender, the receiver and the message in turn,
// each with its HTML markup characters escaped (the texts are other players'); a further "%s"
// gives nothing and "%%" gives "%".
std::string BuildHistoryPage(const std::string& header, const std::string& lineTemplate,
                             const std::vector<ChatLine>& lines);
std::string EscapeHtmlText(const std::string& text);

struct ChatHistoryBounds {
    std::size_t partnerBytes = std::size_t{4} << 20;
    std::size_t keepPartnerBytes = std::size_t{3} << 20;
    std::size_t totalBytes = std::size_t{64} << 20;
    std::size_t keepTotalBytes = std::size_t{48} << 20;
};

class CChatHistory {
public:
    static constexpr int kMaxReadLines = 200000;

    explicit CChatHistory(CCryptIniFile& store, const ChatHistoryBounds& bounds = {})
        : store_(store), bounds_(bounds), save_(store) {}
    void SetBounds(const ChatHistoryBounds& bounds) { bounds_ = bounds; }

    static std::string SectionOf(const std::string& partner);
    static std::string FormatTime(std::int64_t time);
    static std::string FormatLine(const ChatLine& line);
    static ChatLine ParseLine(const std::string& text);

    int Count(const std::string& partner) const;
    std::vector<ChatLine> Read(const std::string& partner) const;
    // Appends the lines in one batch; returns the new count.
    int Append(const std::string& partner, const std::vector<ChatLine>& lines);
    // Appends inside a batch the caller runs (BeginBatch / EndBatch).
    int AppendInBatch(const std::string& partner, const std::vector<ChatLine>& lines);
    // Deletes every line in one batch.
    void Clear(const std::string& partner);

    void BeginBatch();
    void EndBatch();
    // Writes the lines still waiting for the file.
    void SaveNow() { save_.SaveNow(); }

private:
    // Each stored line of the section numbered 1 to count, in the store's order, in one pass.
    void VisitLines(const std::string& section, int count,
                    const std::function<void(int number, const std::string& text)>& visit) const;
    // The section's lines 1 to count as stored, read in one pass.
    std::vector<std::string> RawLines(const std::string& section, int count) const;
    // The bytes of those lines, without copying them.
    std::size_t LineBytes(const std::string& section, int count) const;
    // Drops the oldest lines of a partner holding `bytes` down to keepPartnerBytes; returns
    // the new count and leaves `bytes` at what remains.
    int Trim(const std::string& section, int count, std::size_t& bytes);
    // Removes the histories written to least recently, never `current`'s, while all lines
    // together take more than totalBytes.
    void KeepTotalWithinBound(const std::string& current);

    CCryptIniFile& store_;
    ChatHistoryBounds bounds_;
    DeferredSave save_;
};
