// Any reply line through the splitter, the element parser and the number
// readers: nothing may crash, read out of bounds or leave the bounds given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/Errors.h"
#include "stream/NumberReaders.h"
#include "stream/Reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Text line = BytesToText(std::string_view(reinterpret_cast<const char*>(data), size));
    static SplitReplyType reply;
    SplitReply(line, reply);
    if (reply.ReplyFieldCount < 0 || reply.ReplyFieldCount > MaxReplyFields)
        std::abort();
    for (int i = 1; i <= reply.ReplyFieldCount; ++i) {
        const Text& field = reply.ReplyFields(i);
        const ParsedElement element = ParseElement(field);
        if (element.ElementText.size() > 999)
            std::abort();
        // What the split found on the way gives the same element as a parse of the field alone.
        ParsedElement marked;
        reply.Element(i, marked);
        const std::u16string_view inPlace = reply.Field(i);
        const auto offset = [&](std::u16string_view part, std::u16string_view whole) {
            return part.empty() ? 0 : part.data() - whole.data();
        };
        if (marked.ElementTag != element.ElementTag || marked.ElementIndex != element.ElementIndex
            || marked.ElementText != element.ElementText
            || offset(marked.ElementText, inPlace) != offset(element.ElementText, std::u16string_view(field)))
            std::abort();
        TextToInt64(field);
        TrimSpaces(field);
        IsAllDigits(field);
        try {
            TextToInt32(field);
            TextToInt32(element.ElementText);
        } catch (const GlidepaneError&) {
            // Range and float errors are what large negatives give.
        }
    }
    for (int i = reply.ReplyFieldCount + 1; i <= MaxReplyFields; ++i) {
        if (!reply.ReplyFields(i).empty())
            std::abort();
    }
    return 0;
}
