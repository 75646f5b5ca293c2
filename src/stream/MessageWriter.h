#pragma once
// Builds what a timing program sends: elements, reply lines and whole
// messages. The simulator serves these, and tests feed them back through
// SplitReply and ProcessReply, so everything written here must come back
// unchanged. A value that could not (a "?", "|" or "<" in a text, a
// character outside printable ASCII, a number the reader would round) is
// refused with UnsendableError instead of being altered on the way.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "race/RaceTypes.h"
#include "base/Text.h"

class UnsendableError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// How run instants travel: "MicroStart" in microseconds, or "Start" in
// milliseconds. Milliseconds are used only for instants that are whole
// milliseconds; any other instant still goes out in microseconds.
enum class RunTimeUnit { Microseconds, Milliseconds };

// The longest element text that survives the reader's 999-character cut.
constexpr size_t MaxElementTextLength = 998;

// True when text can stand between two tags and come back unchanged.
bool IsSendableText(const Text& text);

// <Tag>value</Tag>; throws UnsendableError for a value that cannot travel.
Text ElementField(const Text& tag, const Text& value);
// <Tag>decimal</Tag>; throws for magnitudes beyond 2^53, which the reader rounds.
Text ElementField(const Text& tag, int64_t value);
Text OpeningTag(const Text& tag); // <Tag>
Text ClosingTag(const Text& tag); // </Tag>

// A message without its sequence number: "type|field|field...". A journal
// stamps it with StampedLine when it serves it.
class MessageWriter {
public:
    explicit MessageWriter(const Text& type);

    MessageWriter& Field(const Text& field);
    MessageWriter& Element(const Text& tag, const Text& value);
    MessageWriter& Element(const Text& tag, int64_t value);
    MessageWriter& Open(const Text& tag);
    MessageWriter& Close(const Text& tag);

    const Text& Body() const { return body_; }

private:
    Text body_;
};

// "sequence|body", the reply line without its line end. Throws
// UnsendableError when the line would exceed 16384 bytes or 1000 fields.
Text StampedLine(int64_t sequence, const Text& body);
// "sequence|type|field|..." in one go.
Text ReplyLineText(int64_t sequence, const Text& type, const std::vector<Text>& fields);

Text SoftwareMessage(const Text& software);
Text ClearRaceMessage();
Text CurrentSexMessage(int sex);
// Every field of the header, empty ones too: a header message only
// overwrites what it carries, so an emptied field must be sent.
// RaceLevel goes out only when set; RaceDate must be a whole number.
Text HeaderMessage(int sex, const HeaderDataType& header);

// Appends the elements of one competitor (CompID, Sex, its fields and both
// runs) to a "<Comp>" message. Empty and zero fields are left out: the
// receiver empties the record before filling it. The Bib must not begin or
// end with a blank, which the receiver would trim. Audit lines are
// scrambled with auditKey.
void AppendCompetitor(MessageWriter& message, int sex, const QBCompetitorType& competitor,
                      const Text& auditKey, RunTimeUnit unit = RunTimeUnit::Microseconds);
Text CompetitorMessage(int sex, const QBCompetitorType& competitor, const Text& auditKey,
                       RunTimeUnit unit = RunTimeUnit::Microseconds);

Text DeleteCompMessage(int32_t compID);

// "bib,run 1,run 2,combined,name"; an item holding a comma is refused.
Text CommaList(const Array1<Text, 5>& items);
// All eight course lines (S, C1, C3, C5, C7, F1, F2, F3) and, when dnfBib is
// not empty, the DNF element. Lines are always all sent, since the receiver
// keeps any line a message leaves out.
Text SCourseMessage(const TimingLinesType& lines, const Text& dnfBib);

// The hexadecimal form of audit element n; throws UnsendableError for a
// character the two-digit pairs cannot carry.
Text ScrambledAuditField(int n, const Text& text, const Text& auditKey);
