#include "stream/Reply.h"
// placeholder: implemented with the wire format
const Text& SplitReplyType::ReplyFields(int i) const
{
    static const Text empty;
    return (i >= 1 && i <= MaxReplyFields) ? Fields[static_cast<size_t>(i - 1)] : empty;
}
std::string RequestLine(int64_t sequence) { return std::to_string(sequence) + "\r\n"; }
void SplitReply(const Text&, SplitReplyType& reply) { reply.ReplyFieldCount = 0; }
ParsedElement ParseElement(const Text&) { return {}; }
