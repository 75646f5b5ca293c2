/*
 * Turns a saved log into lines with rising numbers and feeds them to a journal at a steady rate,
 * with served_ marking the next one; AdvanceTo and NextEventMs must agree on the timing.
 */
#include "LogReplay.h"

#include <cmath>

std::vector<LoggedReply> ReadRawDataLog(std::string_view text)
{
    std::vector<LoggedReply> kept;
    int64_t last = 0;
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        // A last line without its LF was cut off while the log was written.
        if (lf == std::string_view::npos)
            break;
        std::string_view line = text.substr(0, lf);
        text = text.substr(lf + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // "connected" and "disconnected" read as 0 like any other non-number.
        const int64_t sequence = RequestedSequence(line.substr(0, line.find('|')));
        // Dropping numbers that do not rise also keeps AppendLine from throwing later.
        if (sequence <= last)
            continue;
        last = sequence;
        kept.push_back({sequence, std::string(line)});
    }
    return kept;
}

LogReplay::LogReplay(Journal& journal, std::vector<LoggedReply> lines, double linesPerSecond)
    : journal_(journal), lines_(std::move(lines)), rate_(linesPerSecond)
{
}

void LogReplay::AdvanceTo(int64_t ms)
{
    size_t due = lines_.size();
    if (rate_ > 0) {
        // The first line is due at 0 ms, hence the 1 added: at 2 lines per second, 499 ms gives 1
        // line and 500 ms gives 2.
        const double count = std::floor(static_cast<double>(ms) * rate_ / 1000.0) + 1;
        due = count < static_cast<double>(lines_.size()) ? static_cast<size_t>(count) : lines_.size();
    }
    for (; served_ < due; ++served_)
        journal_.AppendLine(lines_[served_].Sequence, lines_[served_].Line);
}

int64_t LogReplay::NextEventMs() const
{
    if (Finished())
        return -1;
    if (rate_ <= 0)
        return 0;
    // With 1 line served at 2 per second, the next is due at 500 ms.
    return static_cast<int64_t>(std::ceil(static_cast<double>(served_) * 1000.0 / rate_));
}
