// The replay hold: whether the table may replay its next queued command. One counter holds four
// states, because a command's pause and the prompts it opens stack up and then fall back:
//   released (-1)   the last command finished and let go: the next one may run;
//   free (0)        nothing ran yet, or every hold fell back;
//   holding (> 0)   a command runs, or a prompt or dialog it opened waits for its answer
//                   (one count each);
//   leaving (>= kLeave)  the table is being left: no release lowers it again, replay never
//                   resumes until the table is reset.
#pragma once

#include <cstdint>

class ReplayHold {
public:
    // A hold this high is never released again (the leave tail).
    static constexpr std::int32_t kLeave = 9999;

    explicit ReplayHold(std::int32_t count = 0) : m_count(count) {}

    std::int32_t Count() const { return m_count; }
    // Replay waits: a command, prompt or dialog holds it, or the table is being left.
    bool Holds() const { return m_count > 0; }
    bool IsLeaving() const { return m_count >= kLeave; }

    // A replayed command starts: it holds until it releases.
    void Begin();
    // A command's release: the next command may run (not once the table is being left).
    void Release();
    // A prompt's or dialog's answer: one hold falls (not below released, not while leaving).
    void Lower();
    // The leave tail: the hold rises past every release, keeping the holds already counted.
    void Leave();
    // The table's reset: free again, even after a leave.
    void Clear() { m_count = 0; }

private:
    std::int32_t m_count;
};
