// A hostile recording and pace file, fed to their readers in pieces of every
// size: the lines must be what feeding the whole file gives, none longer than
// the live poll takes nor holding an LF, and no more held than one line; the
// pace marks must rise, their times never negative, whatever the numbers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "session/RecordingReaders.h"
#include "stream/LineReader.h"

namespace {

std::vector<RecordingLines::Line> Lines(const char* data, size_t size, size_t piece)
{
    RecordingLines reader;
    std::vector<RecordingLines::Line> lines;
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        reader.feed(data + at, static_cast<qsizetype>(n));
        if (reader.heldBytes() > static_cast<qsizetype>(LineReader::MaxLineLength))
            std::abort();
        while (auto line = reader.take()) {
            if (line->bytes.size() > static_cast<qsizetype>(LineReader::MaxLineLength) || line->bytes.contains('\n'))
                std::abort();
            if (line->refused && !line->bytes.isEmpty())
                std::abort();
            lines.push_back(std::move(*line));
        }
    }
    return lines;
}

std::vector<std::pair<qint64, qint64>> Marks(const char* data, size_t size, size_t piece)
{
    PaceMarks marks;
    std::vector<std::pair<qint64, qint64>> taken;
    auto takeAll = [&] {
        while (marks.hasMark()) {
            const qint64 line = marks.nextLine();
            const qint64 due = marks.takeDue();
            if (line < 0 || due < 0)
                std::abort();
            if (!taken.empty() && (line < taken.back().first || due < taken.back().second))
                std::abort();
            if (taken.empty() && due != 0)
                std::abort();
            taken.emplace_back(line, due);
        }
    };
    for (size_t at = 0; at < size; at += piece) {
        marks.feed(data + at, static_cast<qsizetype>(std::min(piece, size - at)));
        if (marks.heldBytes() > PaceMarks::MaxRowLength)
            std::abort();
        takeAll();
    }
    marks.finish();
    takeAll();
    return taken;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte: the piece size; the rest, the file.
    const size_t piece = 1 + data[0] % 64;
    const char* file = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    const auto whole = Lines(file, length, length);
    const auto pieces = Lines(file, length, piece);
    if (whole.size() != pieces.size())
        std::abort();
    for (size_t i = 0; i < whole.size(); ++i) {
        if (whole[i].bytes != pieces[i].bytes || whole[i].refused != pieces[i].refused)
            std::abort();
    }
    if (Marks(file, length, length) != Marks(file, length, piece))
        std::abort();
    return 0;
}
