#pragma once
// Serves a saved raw data log again: the reply lines as the View Data
// window showed them, one per line, in their order and with their own
// sequence numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Journal.h"

struct LoggedReply {
    int64_t Sequence = 0;
    std::string Line;
};

// The lines of a log worth serving. Skipped: "connected" and
// "disconnected", lines whose first field is not a number, and lines whose
// number is not above the one kept before them (a poll's closing answers,
// which the simulator gives on its own), and a last line without its LF
// (cut off by a crash while the log was written). A CR before the LF is
// dropped; other bytes are kept as they are.
std::vector<LoggedReply> ReadRawDataLog(std::string_view text);

class LogReplay {
public:
    // linesPerSecond 0 or less serves every line at once.
    LogReplay(Journal& journal, std::vector<LoggedReply> lines, double linesPerSecond);

    void AdvanceTo(int64_t ms);
    int64_t NextEventMs() const;
    bool Finished() const { return served_ == lines_.size(); }
    size_t Served() const { return served_; }

private:
    Journal& journal_;
    std::vector<LoggedReply> lines_;
    double rate_;
    size_t served_ = 0;
};
