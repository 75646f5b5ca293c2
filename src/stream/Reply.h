#pragma once
// The wire format: the request line, the split reply and one element.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Text.h"

constexpr int MaxReplyFields = 1000;

struct ParsedElement;

// The split reply of the current poll: fields numbered from 1, every field
// above ReplyFieldCount empty. The reply keeps its own copy of the line and
// each field is a view into it, so splitting copies no field.
class SplitReplyType {
public:
    int ReplyFieldCount = 0;

    // Field i (1-based), in place; empty for any i outside 1..ReplyFieldCount.
    // Valid until the next SplitReply into this reply.
    std::u16string_view Field(int i) const
    {
        return (i >= 1 && i <= ReplyFieldCount) ? fields_[static_cast<size_t>(i - 1)] : std::u16string_view();
    }
    // The same as a text of its own, made when first asked for; the empty
    // text for any i outside 1..1000.
    const Text& ReplyFields(int i) const;
    // Field i parsed as ParseElement parses it, from what splitting found in
    // it on the way; an empty element for any i outside 1..ReplyFieldCount.
    void Element(int i, ParsedElement& element) const;

private:
    friend void SplitReply(const Text& line, SplitReplyType& reply);

    // Where a field's first ">" and last "<" are, as offsets into it, and
    // whether it holds a "?" (0 when it does); -1 for none.
    struct FieldMarks {
        int32_t question = -1;
        int32_t close = -1;
        int32_t opening = -1;
    };

    // The copy of the line the fields are views into.
    std::unique_ptr<char16_t[]> line_;
    size_t lineCapacity_ = 0;
    std::array<std::u16string_view, MaxReplyFields> fields_{}; // fields_[0] is field 1
    std::array<FieldMarks, MaxReplyFields> marks_{};
    // Texts made by ReplyFields, each valid while its stamp is the reply's.
    mutable std::array<Text, MaxReplyFields> texts_{};
    mutable std::array<uint32_t, MaxReplyFields> textStamps_{};
    uint32_t stamp_ = 1;
};

// The request line for a sequence number: its decimal text and CR LF, as bytes.
std::string RequestLine(int64_t sequence);

void SplitReply(const Text& line, SplitReplyType& reply);

// One element, read in place: tag and text are views into the field parsed,
// valid as long as it is.
struct ParsedElement {
    std::u16string_view ElementTag;  // without index digits; "/" first for a closing tag
    int32_t ElementIndex = 0;        // value of the index digits, 0 when none
    std::u16string_view ElementText; // value between the tags, untrimmed

    // TextToInt64(ElementText): read only for the elements that hold a number.
    int64_t ElementNumber() const;
};

ParsedElement ParseElement(std::u16string_view field);
void ParseElement(std::u16string_view field, ParsedElement& element);
