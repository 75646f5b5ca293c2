#include "stream/LineReader.h"

#include <cstring>

#include "base/Errors.h"

namespace {
// Lines taken leave their bytes at the front; drop them once they are the
// larger part, so compaction costs O(1) per byte over the run.
constexpr size_t CompactThreshold = 4096;
} // namespace

void LineReader::Feed(std::string_view bytes)
{
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = searchFrom_ = 0;
    } else if (start_ >= CompactThreshold && start_ * 2 >= buffer_.size()) {
        buffer_.erase(0, start_);
        searchFrom_ -= start_;
        start_ = 0;
    }
    buffer_.append(bytes);

    // Check every line as the bytes arrive, as if they came one by one.
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const size_t segment = static_cast<size_t>((lf ? lf : end) - p);
        if (openLength_ + segment > MaxLineLength)
            throw MaxLineLengthError();
        if (!lf) {
            openLength_ += segment;
            break;
        }
        openLength_ = 0;
        p = lf + 1;
    }
}

std::optional<std::string> LineReader::TakeLine()
{
    if (searchFrom_ < start_)
        searchFrom_ = start_;
    const size_t lf = buffer_.find('\n', searchFrom_);
    if (lf == std::string::npos) {
        searchFrom_ = buffer_.size();
        return std::nullopt;
    }
    size_t lineEnd = lf;
    if (lineEnd > start_ && buffer_[lineEnd - 1] == '\r')
        --lineEnd;
    std::string line(buffer_, start_, lineEnd - start_);
    start_ = searchFrom_ = lf + 1;
    return line;
}

size_t LineReader::PendingBytes() const
{
    return buffer_.size() - start_;
}

void LineReader::Clear()
{
    buffer_.clear();
    start_ = searchFrom_ = openLength_ = 0;
}
