/*
 * Checks how LineReader cuts a byte stream into lines wherever the read boundaries fall. The tests
 * that vary the read size go through FeedInChunks, which alternates Feed and TakeLine on a reader
 * owned by the caller, so the pending bytes can still be examined afterwards. They expect LF to
 * end a line, a CR directly before it to be dropped, an unfinished line to stay pending, and a
 * line longer than MaxLineLength to throw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "stream/LineReader.h"

namespace {

// Feeds the bytes in chunks of the given size and takes every line after each chunk.
std::vector<std::string> FeedInChunks(LineReader& reader, const std::string& bytes, size_t chunk)
{
    std::vector<std::string> lines;
    // The chunk size must not be 0, or the position would never advance. The last piece may be
    // shorter, because substr stops at the end of the bytes.
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        reader.Feed(std::string_view(bytes).substr(at, chunk));
        // The loop ends on a missing value, not on an empty text, so a blank line is collected
        // like any other.
        while (auto line = reader.TakeLine())
            lines.push_back(*line);
    }
    return lines;
}

TEST(LineReader, SameLinesWhateverTheChunks)
{
    // The second CR LF makes an empty line, and the CR in "in\rside" stays in the text because no
    // LF follows it. With chunks of 1, every CR and its LF arrive in different reads.
    const std::string bytes = "12|Software|<Software>QB</Software>\r\n\r\nno cr\nin\rside\r\n";
    const std::vector<std::string> expected = {"12|Software|<Software>QB</Software>", "", "no cr", "in\rside"};
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, bytes.size()}) {
        SCOPED_TRACE(chunk);
        LineReader reader;
        EXPECT_EQ(FeedInChunks(reader, bytes, chunk), expected);
        EXPECT_EQ(reader.PendingBytes(), 0u);
    }
}

TEST(LineReader, CrLfSplitAcrossReads)
{
    LineReader reader;
    reader.Feed("abc\r");
    EXPECT_FALSE(reader.TakeLine());
    reader.Feed("\n");
    EXPECT_EQ(reader.TakeLine(), std::optional<std::string>("abc"));
}

TEST(LineReader, PeerClosingMidLineLeavesBytesPending)
{
    LineReader reader;
    reader.Feed("7|Software|\n20|<Comp>|<Comp");
    EXPECT_EQ(reader.TakeLine(), std::optional<std::string>("7|Software|"));
    EXPECT_FALSE(reader.TakeLine());
    // The 15 bytes after the LF are kept as an unfinished line. Clear must drop them, or the next
    // line would come out with them in front of the 8.
    EXPECT_EQ(reader.PendingBytes(), std::string("20|<Comp>|<Comp").size());
    reader.Clear();
    EXPECT_EQ(reader.PendingBytes(), 0u);
    reader.Feed("8\n");
    EXPECT_EQ(reader.TakeLine(), std::optional<std::string>("8"));
}

TEST(LineReader, LineLengthLimit)
{
    // A CR counts towards the limit even though it is not returned: max - 1 characters and a CR
    // just fit and give a line of max - 1, while max characters and a CR are one too many.
    const size_t max = LineReader::MaxLineLength;
    const struct {
        const char* name;
        std::string bytes;
        size_t chunk;
        bool fails;
        size_t lineLength; // of the one line taken when it does not fail
    } cases[] = {
        {"ExactlyMaxThenLf", std::string(max, 'x') + "\n", max + 1, false, max},
        {"ExactlyMaxInSmallReads", std::string(max, 'x') + "\n", 1000, false, max},
        {"MaxWithCrBeforeLfCountsTheCr", std::string(max - 1, 'x') + "\r\n", max + 1, false, max - 1},
        {"OneMoreThenLf", std::string(max + 1, 'x') + "\n", max + 2, true, 0},
        {"OneMoreWithoutLf", std::string(max + 1, 'x'), max + 1, true, 0},
        {"OneMoreArrivingByteByByte", std::string(max + 1, 'x'), 1, true, 0},
        {"CrPushesOverTheLimit", std::string(max, 'x') + "\r\n", max + 2, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineReader reader;
        if (c.fails) {
            EXPECT_THROW(FeedInChunks(reader, c.bytes, c.chunk), MaxLineLengthError);
            continue;
        }
        const auto lines = FeedInChunks(reader, c.bytes, c.chunk);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].size(), c.lineLength);
    }
}

TEST(LineReader, LimitIsPerLineNotPerRead)
{
    // Three lines near the limit in one read, and again spread over reads that
    // straddle the line ends: none of them is too long.
    const std::string line(LineReader::MaxLineLength - 2, 'y');
    // The whole text is 3 * max - 2 bytes, far over the limit for a single line.
    const std::string bytes = line + "\r\n" + line + "\n" + line + "\n";
    for (size_t chunk : {bytes.size(), size_t{5000}}) {
        SCOPED_TRACE(chunk);
        LineReader reader;
        const auto lines = FeedInChunks(reader, bytes, chunk);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], line);
    }
}

TEST(LineReader, ManyLinesThroughOneReader)
{
    // Long enough that the consumed front is dropped several times on the way.
    LineReader reader;
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += std::to_string(i) + "|x\r\n";
    const auto lines = FeedInChunks(reader, bytes, 333);
    ASSERT_EQ(lines.size(), 5000u);
    EXPECT_EQ(lines[0], "0|x");
    EXPECT_EQ(lines[4999], "4999|x");
    EXPECT_EQ(reader.PendingBytes(), 0u);
}

} // namespace
