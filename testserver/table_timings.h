// The table's waiting times, in milliseconds of the server's own clock, and the countdowns it
// tells the clients. The defaults suit a person at the client; the tests shorten them (through
// ServerConfig) so that a silent seat costs milliseconds instead of most of a minute.
#pragma once

struct TableTimings {
    // Countdowns sent with the commands, in seconds. The client acts by itself when one runs
    // out; it treats anything outside 1..99 as "now", so keep them within 3..99.
    int promptSeconds = 15;   // every prompt and offer
    int continueSeconds = 15; // the result's continue prompt
    int masterStartSeconds = 10;
    int diceSeconds = 1; // dice animation seconds in 3006/3009
    // The client replays queued commands one per tick (and pauses for animations) before it
    // can answer a prompt, so the server waits this much longer than the countdown before it
    // plays for the seat itself.
    int replyGraceMs = 30000;
    int replyTimeoutMs = 0; // when set: the whole wait for a reply, whatever the countdown
    int betweenHandsMs = 0; // pause after a drawn hand before the next
};
