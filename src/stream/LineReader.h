#pragma once
// Collects bytes as they arrive from the timing program and hands out whole
// reply lines: bytes up to LF, a CR right before it dropped. More than
// MaxLineLength bytes before the LF is a broken stream.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class LineReader {
public:
    static constexpr size_t MaxLineLength = 16384;

    // Adds received bytes. Throws MaxLineLengthError once more than
    // MaxLineLength bytes are waiting without an LF.
    void Feed(std::string_view bytes);

    // The next whole line (without CR LF), if one has arrived.
    std::optional<std::string> TakeLine();

    // Bytes received that do not yet form a whole line.
    size_t PendingBytes() const;

    void Clear();

private:
    std::string buffer_;
    size_t start_ = 0;       // first byte not yet handed out
    size_t searchFrom_ = 0;  // no LF between start_ and here
    size_t openLength_ = 0;  // bytes fed since the last LF
};
