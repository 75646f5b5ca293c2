// The raw data log's store: every line back as it went in, across chunks
// deflated or kept plain, and finding text forward and backward with wrap.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "session/LogStore.h"

namespace {

// Lines like replies (deflate well), lines of noise (do not), empty lines,
// and lines that fill a chunk to its last byte.
std::vector<std::string> MixedLines()
{
    std::vector<std::string> lines;
    std::mt19937 random(17);
    for (int i = 0; i < 3000; ++i)
        lines.push_back(std::to_string(i) + "|Competitor|<Bib>" + std::to_string(i % 90) + "</Bib><Name>Racer</Name>");
    lines.emplace_back();
    for (int i = 0; i < 200; ++i) {
        std::string noise(700, '\0');
        for (char& c : noise)
            c = static_cast<char>(random() % 255 + 1);
        std::replace(noise.begin(), noise.end(), '\n', 'n');
        lines.push_back(noise);
    }
    lines.push_back(std::string(LogStore::ChunkBytes - 1, 'x')); // with its LF exactly one chunk
    lines.emplace_back();
    lines.push_back(std::string(LogStore::ChunkBytes * 2, 'y')); // longer than a chunk
    lines.push_back("\xc3\xa4 last");
    return lines;
}

TEST(LogStoreTest, EveryLineComesBackAsItWentInAndTheChunksJoinToTheWholeLog)
{
    const std::vector<std::string> lines = MixedLines();
    LogStore store;
    std::string whole;
    for (const std::string& line : lines) {
        store.Append(line);
        whole += line + '\n';
    }
    ASSERT_EQ(store.LineCount(), lines.size());
    EXPECT_EQ(store.ByteCount(), whole.size());
    // Reply-like chunks are deflated, so less is held than was logged.
    EXPECT_LT(store.HeldBytes(), store.ByteCount());
    // In order and out of order: each read may inflate another chunk.
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(store.Line(i), lines[i]) << "line " << i;
    for (size_t i : {lines.size() - 1, size_t{0}, size_t{3100}, size_t{5}, size_t{2999}})
        EXPECT_EQ(store.Line(i), lines[i]) << "line " << i;
    EXPECT_EQ(store.Line(lines.size()), "");

    std::string joined;
    EXPECT_TRUE(store.ForEachChunk([&](std::string_view bytes) {
        joined.append(bytes);
        return true;
    }));
    EXPECT_EQ(joined, whole);
    int taken = 0;
    EXPECT_FALSE(store.ForEachChunk([&](std::string_view) { return ++taken < 2; }));
    EXPECT_EQ(taken, 2);
}

TEST(LogStoreTest, AnEmptyStoreHasNothingToReadOrFind)
{
    LogStore store;
    EXPECT_EQ(store.LineCount(), 0u);
    EXPECT_EQ(store.Line(0), "");
    EXPECT_TRUE(store.ForEachChunk([](std::string_view) { return false; }));
    EXPECT_FALSE(store.Find("a", {}, true));
}

struct FindCase {
    const char* name;
    const char* needle;
    LogStore::Position from;
    bool forward;
    std::optional<LogStore::Position> found;
};

class LogStoreFind : public ::testing::TestWithParam<FindCase> {};

// Lines 0..3999 read "n<i> Start Bib<i % 50>" with "Finish" only on lines
// 10 and 3990, over several chunks.
TEST_P(LogStoreFind, FindsTheNearestMatchThatWayAndWraps)
{
    LogStore store;
    for (int i = 0; i < 4000; ++i) {
        std::string line(1, 'n');
        line += std::to_string(i);
        line += i == 10 || i == 3990 ? " Finish Bib" : " Start Bib";
        line += std::to_string(i % 50);
        store.Append(line);
    }
    const FindCase& c = GetParam();
    EXPECT_EQ(store.Find(c.needle, c.from, c.forward), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogStoreFind,
    ::testing::Values(
        FindCase{"ForwardFromTheTop", "finish", {0, 0}, true, LogStore::Position{10, 4}},
        FindCase{"ForwardFromTheMatchItself", "Finish", {10, 4}, true, LogStore::Position{10, 4}},
        FindCase{"ForwardPastTheFirstAcrossChunks", "FINISH", {10, 5}, true, LogStore::Position{3990, 6}},
        FindCase{"ForwardWrapsToTheTop", "Finish", {3990, 7}, true, LogStore::Position{10, 4}},
        FindCase{"ForwardFromTheEnd", "Finish", {4000, 0}, true, LogStore::Position{10, 4}},
        FindCase{"BackwardFindsTheOneBefore", "finish", {3999, 0}, false, LogStore::Position{3990, 6}},
        FindCase{"BackwardSkipsTheOneAtFrom", "Finish", {3990, 6}, false, LogStore::Position{10, 4}},
        FindCase{"BackwardWrapsToTheEnd", "Finish", {10, 4}, false, LogStore::Position{3990, 6}},
        FindCase{"OnlyMatchFoundFromWithinItBackward", "n3999 ", {3999, 2}, false, LogStore::Position{3999, 0}},
        FindCase{"WithinALine", "Bib49", {0, 0}, true, LogStore::Position{49, 10}},
        FindCase{"NoMatch", "Finished", {0, 0}, true, std::nullopt},
        FindCase{"NoMatchBackward", "Finished", {50, 0}, false, std::nullopt},
        FindCase{"NothingAcrossTwoLines", "Bib0\nn", {0, 0}, true, std::nullopt},
        FindCase{"EmptyNeedle", "", {0, 0}, true, std::nullopt}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });
} // namespace
