#pragma once
// The raw data log's lines as bytes, append-only: chunks of whole lines,
// each line followed by an LF, and a table of where each line starts. A
// chunk that is full is deflated when that saves room; the one being filled
// stays plain. Never cleared.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LogStore {
public:
    // Small enough that reading a line out of a deflated chunk is quick,
    // large enough that deflating pays.
    static constexpr size_t ChunkBytes = 64 * 1024;

    // A place in the log: a line and a byte offset within it.
    struct Position {
        size_t Line = 0;
        size_t Byte = 0;
        friend bool operator==(const Position&, const Position&) = default;
        friend auto operator<=>(const Position&, const Position&) = default;
    };

    LogStore() = default;
    LogStore(const LogStore&) = delete;
    LogStore& operator=(const LogStore&) = delete;

    // Adds line (without its LF) as the new last line.
    void Append(std::string_view line);

    size_t LineCount() const { return lineStart_.size(); }
    // Every line with its LF.
    size_t ByteCount() const { return bytes_; }
    // What is kept, deflated chunks at their deflated size.
    size_t HeldBytes() const;
    // The bytes of the longest line, without its LF.
    size_t LongestLine() const { return longest_; }

    // Line index without its LF; valid until the next call on the store.
    std::string_view Line(size_t index) const;

    // The lines in order, each with its LF, a chunk at a time; stops early
    // when take returns false. Returns whether every chunk was taken.
    bool ForEachChunk(const std::function<bool(std::string_view)>& take) const;

    // The next match of needle (ASCII letters in either case) that starts
    // at or after from, going forward, or the last one that starts before
    // from, going backward; when there is none that way, the search goes on
    // from the other end of the log. Nothing for an empty needle or no match.
    std::optional<Position> Find(std::string_view needle, Position from, bool forward) const;

private:
    struct Chunk {
        std::string Bytes;     // plain or deflated
        size_t PlainSize = 0;  // bytes of the lines with their LFs
        size_t FirstLine = 0;
        bool Deflated = false;
    };

    void CloseOpenChunk();
    size_t ChunkOf(size_t line) const;
    // The plain bytes of chunk index.
    std::string_view PlainChunk(size_t index) const;
    size_t LineEnd(size_t line, size_t chunk) const;
    // Offsets (within chunk) of matches of needle starting in [begin, end).
    std::optional<size_t> FirstMatch(std::string_view chunk, std::string_view needle, size_t begin,
                                     size_t end) const;
    std::optional<size_t> LastMatch(std::string_view chunk, std::string_view needle, size_t begin,
                                    size_t end) const;
    Position PositionAt(size_t chunk, size_t offset) const;

    std::vector<Chunk> chunks_;
    std::vector<uint32_t> lineStart_; // offset of each line within its chunk
    std::string open_;                // the chunk being filled
    size_t openFirstLine_ = 0;
    size_t bytes_ = 0;
    size_t longest_ = 0;
    // The chunk last inflated, so reading neighbouring lines inflates once.
    mutable size_t inflatedIndex_ = SIZE_MAX;
    mutable std::string inflated_;
};
