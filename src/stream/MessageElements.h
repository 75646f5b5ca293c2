#pragma once
// The message elements: one row for every tag a message acts on, saying
// where it acts, how its value reads and which field it fills. The message
// processor looks tags up here and the message writer writes from here, so
// a new element is one new row.

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "race/RaceTypes.h"
#include "stream/Reply.h"

// Where an element acts.
enum class ElementKind : uint8_t {
    HeaderOpen,  // <Header>: header fields are taken from here ...
    HeaderClose, // </Header>: ... to here
    Header,      // a field of the header record
    CompID,      // the competitor the next Sex selects
    Sex,         // selects (and empties) the competitor named by CompID
    Competitor,  // a field of the selected competitor
    RunOpen,     // <Time1>, <Time2>: run fields go to that run ...
    RunClose,    // </Time>: ... up to here
    Run,         // a field of the selected competitor's current run
    TimingLine,  // a line of the course status
    DNF,         // the course status's did-not-finish bib
};

// How an element's text becomes its field's value.
enum class ValueForm : uint8_t {
    None,         // the tag alone counts, or the processor reads it itself
    Verbatim,     // the text as received, blanks included
    Trimmed,      // blanks at both ends dropped
    FirstChar,    // the first character; an empty text leaves the field as it is
    YesFlag,      // true for exactly "Y"
    Int32,        // a number that must fit 32 bits (RangeCheckError)
    Int64,        // a number as read
    Milliseconds, // a number of milliseconds, stored in microseconds (IntegerOverflowError)
    AmountPaid,   // "Comp" for a complimentary entry, any other text an Int32
    DayNumber,    // a whole number into a floating-point date
    Audit,        // an audit line, unscrambled with the audit key and its index
};

// The indexes an element takes: none, when index digits are ignored, or
// low, low + step, ... up to high; with any other index the element is ignored.
struct ElementIndexes {
    int32_t low = 0;
    int32_t high = 0;
    int32_t step = 1;

    constexpr bool Indexed() const { return high != 0; }
    constexpr bool Accepts(int32_t index) const
    {
        return index >= low && index <= high && (step == 1 || (index - low) % step == 0);
    }
    // The position of an accepted index among the accepted ones, from 0.
    constexpr int32_t Ordinal(int32_t index) const { return (index - low) / step; }
};

// A course status element: the line its (first) index fills.
struct CourseLine {
    int first = 0;
    constexpr bool operator==(const CourseLine&) const = default;
};

// The field an element fills: a member of the record its kind names.
using RecordField = std::variant<std::monostate,
    Text HeaderDataType::*, int32_t HeaderDataType::*, double HeaderDataType::*, char16_t HeaderDataType::*,
    Text QBCompetitorType::*, int32_t QBCompetitorType::*, bool QBCompetitorType::*, char16_t QBCompetitorType::*,
    Array1<int32_t, 6> QBCompetitorType::*, Array1<int32_t, 3> QBCompetitorType::*,
    int32_t TimeType::*, int64_t TimeType::*, Text TimeType::*,
    Array1<int64_t, 6> TimeType::*, Array1<int64_t, 3> TimeType::*, Array1<Text, 20> TimeType::*,
    CourseLine>;

struct MessageElement {
    std::u16string_view name; // the tag as the wire spells it, without index digits
    ElementKind kind;
    ValueForm form = ValueForm::None;
    RecordField field = {};
    ElementIndexes indexes = {};
    // A text the program also reads as a number (the list sorts by it): one
    // that reads below the 32-bit range is refused like an Int32 field.
    bool numberText = false;
};

// Every element, in the order the writer sends a record's fields. The table
// is checked when it compiles: a row's form must fit its field's type, its
// kind the field's record and its indexes the field's array.
std::span<const MessageElement> MessageElementTable();

// The row for a tag (index digits removed, "/" first for a closing tag);
// null for a tag no message acts on. Tags are case-sensitive.
const MessageElement* FindMessageElement(std::u16string_view tag);

// Stores the element's value into the row's field of the record; an index
// the row does not take, or a row of another record, leaves it alone.
// Throws as the row's form says. The row must come from the table.
void ReadElement(const MessageElement& row, const ParsedElement& element, HeaderDataType& header);
void ReadElement(const MessageElement& row, const ParsedElement& element, QBCompetitorType& competitor);
void ReadElement(const MessageElement& row, const ParsedElement& element, TimeType& time, const Text& auditKey);

template <class Member>
struct MemberOf;
template <class Value, class Record>
struct MemberOf<Value Record::*> {
    using RecordType = Record;
    using ValueType = Value;
};

// Calls action(member) with the row's field when it is a member of Record.
template <class Record, class Action>
void VisitField(const MessageElement& row, Action&& action)
{
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_member_object_pointer_v<Member>) {
                if constexpr (std::is_same_v<typename MemberOf<Member>::RecordType, Record>)
                    action(member);
            }
        },
        row.field);
}
