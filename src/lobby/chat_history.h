// The stored conversation with each partner, in the user-data store: section "$" followed by
// the partner's name with its ASCII letters lower-cased, "Count" lines under the keys "1" to
// Count, oldest first, each "time\x01sender\x01receiver\x01message" with the time as
// "%Y-%m-%d %H:%M:%S". The message is the rest of the line, so separators inside it survive.
//
// Bounds: a partner keeps his newest kMaxLines lines; a write that goes beyond renumbers the
// newest kKeepLines of them as 1 to kKeepLines (once in so many writes, one save). A Count
// read beyond kMaxReadLines (an edited file) reads as that many.
//
// Writes are batches: the store's automatic saving is off while one runs and is turned on at
// its end, which writes the file once.
#pragma once

#include <cstdint>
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

class CChatHistory {
public:
    static constexpr int kMaxLines = 1000;
    static constexpr int kKeepLines = 750;
    static constexpr int kMaxReadLines = 5000;

    explicit CChatHistory(CCryptIniFile& store) : store_(store) {}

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

private:
    void Trim(const std::string& section, int count);

    CCryptIniFile& store_;
};
