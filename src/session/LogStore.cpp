/*
 * Keeps log lines in memory and searches them. Append fills a plain open chunk and closes it
 * before a line that would overflow it. Reads turn a line number into a chunk index, fetch that
 * chunk's plain bytes and cut the line out by the table of starts. The index one past the closed
 * chunks stands for the open one. Deflated chunks are read through one shared buffer, which even
 * const calls overwrite.
 */
#include "session/LogStore.h"

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {
// Independent of the locale; bytes outside A to Z, such as those of UTF-8 sequences, pass
// unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The searcher needs letters that compare equal to hash equal, so this folds case just as
// SameLetter does.
struct LowerHash {
    size_t operator()(char c) const { return std::hash<char>{}(Lower(c)); }
};

struct SameLetter {
    bool operator()(char a, char b) const { return Lower(a) == Lower(b); }
};
} // namespace

void LogStore::Append(std::string_view line)
{
    // Closing first keeps each line whole: with 65,000 bytes held, a 600-byte line would make
    // 65,601, over 65,536, so it starts a new chunk. A line longer than a chunk gets one to
    // itself.
    if (!open_.empty() && open_.size() + line.size() + 1 > ChunkBytes)
        CloseOpenChunk();
    if (open_.capacity() < ChunkBytes)
        open_.reserve(ChunkBytes);
    lineStart_.push_back(static_cast<uint32_t>(open_.size()));
    open_.append(line);
    open_.push_back('\n');
    bytes_ += line.size() + 1;
    longest_ = std::max(longest_, line.size());
}

void LogStore::CloseOpenChunk()
{
    Chunk chunk;
    chunk.PlainSize = open_.size();
    chunk.FirstLine = openFirstLine_;
    // Level 1: the log grows during a catch-up, when time is dearest.
    uLongf size = compressBound(static_cast<uLong>(open_.size()));
    std::string deflated(size, '\0');
    const int status = compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
                                 reinterpret_cast<const Bytef*>(open_.data()), static_cast<uLong>(open_.size()), 1);
    // Deflating must save about an eighth: 65,536 plain bytes are kept deflated only below 57,344.
    // Otherwise, or when zlib fails, the plain bytes are kept.
    if (status == Z_OK && size < open_.size() / 8 * 7) {
        chunk.Bytes.assign(deflated.data(), size); // exactly its size, not compressBound's
        chunk.Deflated = true;
    } else {
        chunk.Bytes.assign(open_);
    }
    chunks_.push_back(std::move(chunk));
    open_.clear(); // keeps its room for the next chunk
    openFirstLine_ = lineStart_.size();
}

size_t LogStore::HeldBytes() const
{
    size_t held = open_.size();
    for (const Chunk& chunk : chunks_)
        held += chunk.Bytes.size();
    return held;
}

size_t LogStore::ChunkOf(size_t line) const
{
    if (line >= openFirstLine_)
        return chunks_.size();
    const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), line,
                                        [](size_t l, const Chunk& chunk) { return l < chunk.FirstLine; });
    return static_cast<size_t>(after - chunks_.begin()) - 1;
}

std::string_view LogStore::PlainChunk(size_t index) const
{
    if (index == chunks_.size())
        return open_;
    const Chunk& chunk = chunks_[index];
    if (!chunk.Deflated)
        return chunk.Bytes;
    if (inflatedIndex_ != index) {
        // Marked as holding nothing until the inflate succeeds, so a throw can't leave bad bytes
        // to be taken for a chunk.
        inflatedIndex_ = SIZE_MAX;
        inflated_.resize(chunk.PlainSize);
        uLongf size = static_cast<uLongf>(chunk.PlainSize);
        if (uncompress(reinterpret_cast<Bytef*>(inflated_.data()), &size,
                       reinterpret_cast<const Bytef*>(chunk.Bytes.data()), static_cast<uLong>(chunk.Bytes.size()))
                != Z_OK
            || size != chunk.PlainSize)
            throw std::runtime_error("The raw data log cannot be read back.");
        inflatedIndex_ = index;
    }
    return inflated_;
}

// A line ends one byte before the next one starts, or before the chunk's end if it is the last
// there: with starts 0 and 3 in 6 bytes, the ends are 2 and 5.
size_t LogStore::LineEnd(size_t line, size_t chunk) const
{
    const size_t nextFirst = chunk == chunks_.size() ? LineCount()
                             : chunk + 1 == chunks_.size() ? openFirstLine_
                                                           : chunks_[chunk + 1].FirstLine;
    const size_t chunkSize = chunk == chunks_.size() ? open_.size() : chunks_[chunk].PlainSize;
    return (line + 1 < nextFirst ? lineStart_[line + 1] : chunkSize) - 1; // before its LF
}

std::string_view LogStore::Line(size_t index) const
{
    if (index >= LineCount())
        return {};
    const size_t chunk = ChunkOf(index);
    const std::string_view bytes = PlainChunk(chunk);
    const size_t start = lineStart_[index];
    return bytes.substr(start, LineEnd(index, chunk) - start);
}

bool LogStore::ForEachChunk(const std::function<bool(std::string_view)>& take) const
{
    for (size_t i = 0; i <= chunks_.size(); ++i) {
        const std::string_view bytes = PlainChunk(i);
        if (!bytes.empty() && !take(bytes))
            return false;
    }
    return true;
}

std::optional<size_t> LogStore::FirstMatch(std::string_view chunk, std::string_view needle, size_t begin,
                                           size_t end) const
{
    if (begin >= end || begin >= chunk.size())
        return std::nullopt;
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end(), LowerHash{}, SameLetter{});
    // Searches past end, because a match only has to start before it.
    const auto found = std::search(chunk.begin() + static_cast<std::ptrdiff_t>(begin), chunk.end(), searcher);
    const auto offset = static_cast<size_t>(found - chunk.begin());
    if (found == chunk.end() || offset >= end)
        return std::nullopt;
    return offset;
}

std::optional<size_t> LogStore::LastMatch(std::string_view chunk, std::string_view needle, size_t begin,
                                          size_t end) const
{
    std::optional<size_t> last;
    // Moves on by one byte, so overlapping matches count: "aa" in "aaa" is found at 0, then at 1.
    for (auto at = FirstMatch(chunk, needle, begin, end); at; at = FirstMatch(chunk, needle, *at + 1, end))
        last = at;
    return last;
}

LogStore::Position LogStore::PositionAt(size_t chunk, size_t offset) const
{
    const size_t first = chunk == chunks_.size() ? openFirstLine_ : chunks_[chunk].FirstLine;
    const size_t end = chunk == chunks_.size() ? LineCount()
                       : chunk + 1 == chunks_.size() ? openFirstLine_
                                                     : chunks_[chunk + 1].FirstLine;
    // Offsets restart at 0 in each chunk, so the search must keep to this chunk's lines.
    const auto begin = lineStart_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto after = std::upper_bound(begin, lineStart_.begin() + static_cast<std::ptrdiff_t>(end), offset);
    const auto line = static_cast<size_t>(after - lineStart_.begin()) - 1;
    return {line, offset - lineStart_[line]};
}

std::optional<LogStore::Position> LogStore::Find(std::string_view needle, Position from, bool forward) const
{
    if (needle.empty() || needle.find('\n') != std::string_view::npos || LineCount() == 0)
        return std::nullopt;
    // Where from is, as a chunk and an offset in it.
    size_t fromChunk = chunks_.size();
    // A from past the last line means the end of the log; a Byte past its line is held to the LF.
    size_t fromOffset = open_.size();
    if (from.Line < LineCount()) {
        fromChunk = ChunkOf(from.Line);
        fromOffset = lineStart_[from.Line] + std::min(from.Byte, Line(from.Line).size());
    }
    const size_t last = chunks_.size();
    const auto chunkSize = [&](size_t c) { return c == last ? open_.size() : chunks_[c].PlainSize; };
    if (forward) {
        // From there to the end, then from the top to there.
        for (size_t c = fromChunk; c <= last; ++c)
            if (auto at = FirstMatch(PlainChunk(c), needle, c == fromChunk ? fromOffset : 0, chunkSize(c)))
                return PositionAt(c, *at);
        for (size_t c = 0; c <= fromChunk; ++c)
            if (auto at = FirstMatch(PlainChunk(c), needle, 0, c == fromChunk ? fromOffset : chunkSize(c)))
                return PositionAt(c, *at);
        return std::nullopt;
    }
    // From there to the top, then from the end to there.
    for (size_t c = fromChunk + 1; c-- > 0;)
        if (auto at = LastMatch(PlainChunk(c), needle, 0, c == fromChunk ? fromOffset : chunkSize(c)))
            return PositionAt(c, *at);
    // The starting chunk comes up again, now from the offset on, so a match exactly at from is
    // found last.
    for (size_t c = last + 1; c-- > fromChunk;)
        if (auto at = LastMatch(PlainChunk(c), needle, c == fromChunk ? fromOffset : 0, chunkSize(c)))
            return PositionAt(c, *at);
    return std::nullopt;
}
