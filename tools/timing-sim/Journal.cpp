/*
 * Keeps reply lines in a map ordered by sequence number, with a second map from key to number in
 * LatestState mode. Put and AppendLine add lines at the top end, Remove and TruncateTo drop them,
 * and LineAfter finds the first one above a client's number. Both maps must change together, or a
 * key would point at a line that is gone.
 */
#include "Journal.h"

#include <charconv>
#include <stdexcept>

Journal::Journal(Mode mode) : mode_(mode) {}

int64_t Journal::Put(const std::string& key, const Text& body)
{
    std::string bytes = TextToBytes(body);
    if (mode_ == Mode::LatestState) {
        const auto known = sequenceOfKey_.find(key);
        if (known != sequenceOfKey_.end()) {
            // Only the part after the number is compared, as the new text has no number yet. With
            // "1|a" stored, putting a returns 1, while putting b erases that line and stores
            // "2|b".
            const Item& item = bySequence_.at(known->second);
            if (item.line.compare(item.bodyAt, std::string::npos, bytes) == 0)
                return known->second;
            bySequence_.erase(known->second);
        }
    }
    const int64_t sequence = ++lastSequence_;
    std::string line = std::to_string(sequence) + "|";
    const size_t bodyAt = line.size();
    line += bytes;
    bySequence_.emplace(sequence, Item{key, std::move(line), bodyAt});
    if (mode_ == Mode::LatestState)
        sequenceOfKey_[key] = sequence;
    return sequence;
}

bool Journal::Remove(const std::string& key)
{
    const auto known = sequenceOfKey_.find(key);
    if (known == sequenceOfKey_.end())
        return false;
    bySequence_.erase(known->second);
    sequenceOfKey_.erase(known);
    return true;
}

void Journal::AppendLine(int64_t sequence, std::string line)
{
    if (sequence <= lastSequence_)
        throw std::invalid_argument("journal lines must come in rising sequence order");
    lastSequence_ = sequence;
    bySequence_.emplace(sequence, Item{std::string(), std::move(line), 0});
}

void Journal::TruncateTo(size_t count)
{
    while (bySequence_.size() > count) {
        const auto last = std::prev(bySequence_.end());
        if (!last->second.key.empty())
            sequenceOfKey_.erase(last->second.key);
        bySequence_.erase(last);
    }
    // Numbers of dropped lines are given out again: cut back so that 3 is the highest, the next
    // Put stamps 4.
    lastSequence_ = bySequence_.empty() ? 0 : bySequence_.rbegin()->first;
}

const std::string* Journal::LineAfter(int64_t n) const
{
    const auto next = bySequence_.upper_bound(n);
    return next == bySequence_.end() ? nullptr : &next->second.line;
}

std::string Journal::Answer(int64_t n) const
{
    if (const std::string* line = LineAfter(n))
        return *line;
    return std::to_string(lastSequence_);
}

std::vector<std::string> Journal::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(bySequence_.size());
    for (const auto& [sequence, item] : bySequence_)
        lines.push_back(item.line);
    return lines;
}

int64_t RequestedSequence(std::string_view requestLine)
{
    size_t first = 0;
    size_t last = requestLine.size();
    while (first < last && static_cast<unsigned char>(requestLine[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(requestLine[last - 1]) <= 32)
        --last;
    int64_t value = 0;
    const char* begin = requestLine.data() + first;
    const char* end = requestLine.data() + last;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // "12x" stops short of the end, "+5" is not accepted by from_chars and a number beyond 64 bits
    // is out of range, so all three give 0; "-5" stays -5.
    return (error == std::errc() && stop == end) ? value : 0;
}
