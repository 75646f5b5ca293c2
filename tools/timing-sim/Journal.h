#pragma once
// What the simulated timing program holds: one item per thing it knows
// (identity, gender, headers, each competitor, the course status,
// deletions), each stamped with a rising sequence number. A request
// carrying N is answered with the item of the smallest number above N.
// An item that changes is stamped anew, so a client that already has the
// old version receives the new one, and one that does not receives only
// the latest.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Text.h"

class Journal {
public:
    enum class Mode {
        LatestState,  // one item per key, replaced and re-stamped on change
        EveryMessage, // every message kept as its own item (a long history)
    };

    explicit Journal(Mode mode = Mode::LatestState);

    Mode JournalMode() const { return mode_; }

    // Stores the message body ("type|fields", as MessageWriter builds it)
    // under key with the next sequence number and returns that number. In
    // LatestState mode it replaces the key's item; an unchanged body keeps
    // its number, so nothing is sent again.
    int64_t Put(const std::string& key, const Text& body);
    // Drops the key's item (LatestState mode only); true when there was one.
    bool Remove(const std::string& key);
    // A whole reply line kept exactly as given, under its own sequence
    // number, which must be above every number so far (replays).
    void AppendLine(int64_t sequence, std::string line);
    // Keeps the first count items in sequence order.
    void TruncateTo(size_t count);

    // The reply line (without CR LF) to a request carrying n: the item with
    // the smallest number above n, or, when there is none, the last number
    // stamped on its own, a line of at most 20 characters that is not newer.
    std::string Answer(int64_t n) const;
    // The item above n, nullptr when there is none.
    const std::string* LineAfter(int64_t n) const;

    int64_t LastSequence() const { return lastSequence_; }
    size_t Size() const { return bySequence_.size(); }
    // Every line, in sequence order.
    std::vector<std::string> Lines() const;

private:
    struct Item {
        std::string key;
        std::string line;    // "sequence|body"
        size_t bodyAt = 0;   // where the body begins in line
    };

    Mode mode_;
    int64_t lastSequence_ = 0;
    std::map<int64_t, Item> bySequence_;
    std::unordered_map<std::string, int64_t> sequenceOfKey_;
};

// The sequence number a request line carries: its decimal text, blanks
// around it ignored. Anything that is not a plain 64-bit integer reads as 0,
// as the program itself reads a reply's first field.
int64_t RequestedSequence(std::string_view requestLine);
