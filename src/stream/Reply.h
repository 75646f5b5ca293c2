#pragma once
// The wire format: the request line, the split reply and one element.

#include <array>
#include <cstdint>
#include <string>

#include "base/Text.h"

constexpr int MaxReplyFields = 1000;

// The split reply of the current poll: fields numbered from 1, every field
// above ReplyFieldCount empty (SplitReply keeps that and relies on it).
struct SplitReplyType {
    int ReplyFieldCount = 0;
    std::array<Text, MaxReplyFields> Fields; // Fields[0] is field 1

    // Field i (1-based); the empty text for any i outside 1..1000.
    const Text& ReplyFields(int i) const;
};

// The request line for a sequence number: its decimal text and CR LF, as bytes.
std::string RequestLine(int64_t sequence);

void SplitReply(const Text& line, SplitReplyType& reply);

struct ParsedElement {
    Text ElementTag;          // without index digits; "/" first for a closing tag
    int32_t ElementIndex = 0; // value of the index digits, 0 when none
    Text ElementText;         // value between the tags, untrimmed
    int64_t ElementNumber = 0; // TextToInt64(ElementText)
};

ParsedElement ParseElement(const Text& field);
// The same into an existing result, reusing its buffers.
void ParseElement(const Text& field, ParsedElement& element);
