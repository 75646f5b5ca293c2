#include "stream/LineReader.h"
// placeholder: implemented with the wire format
void LineReader::Feed(std::string_view bytes) { buffer_.append(bytes); }
std::optional<std::string> LineReader::TakeLine() { return std::nullopt; }
size_t LineReader::PendingBytes() const { return buffer_.size() - start_; }
void LineReader::Clear() { buffer_.clear(); start_ = 0; }
