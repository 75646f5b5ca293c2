/*
 * Turns race records into message text, taking tags, order and value forms from the message
 * element table that the processor also reads by. FieldsOf groups the rows by kind and field;
 * CheckFields first refuses values a row would change, then SendFields walks the same groups and
 * sends each value through the first row that carries it. MessageWriter collects the results
 * behind the message type, and StampedLine later puts the sequence number in front and enforces
 * the line limits. Values that cannot travel end in Refuse, which throws.
 */
#include "stream/MessageWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>

#include "race/Conversions.h"
#include "stream/MessageElements.h"
#include "base/Errors.h"

namespace {

// Up to here a double holds each whole number exactly. TextToInt64 takes larger ones through a
// double, so 2^53 + 1 would come back as 2^53.
constexpr int64_t ExactDoubleLimit = int64_t{1} << 53;
constexpr size_t MaxReplyBytes = 16384;
constexpr int MaxFields = 1000;

// It never returns, so the code after a call can take the value as good.
[[noreturn]] void Refuse(const Text& tag, const std::string& why)
{
    throw UnsendableError("cannot send <" + TextToUtf8(tag) + ">: " + why);
}

bool IsSendableChar(char16_t c)
{
    return c >= 32 && c <= 126 && c != u'?' && c != u'|' && c != u'<';
}

// The row's tag as sent: its name, and the index when it takes one.
Text TagOf(const MessageElement& row, int index)
{
    // A row without indexes ignores the index, which is why ForEachValue can pass 0 for a plain
    // field.
    Text tag(row.name);
    if (row.indexes.Indexed())
        tag += DecimalText(index);
    return tag;
}

// A tag that stands alone, such as <Header> or </Time>.
Text TagAlone(const MessageElement& row, int index = 0) { return OpeningTag(TagOf(row, index)); }

// The first row that matches, such as the one bracket row of its kind.
template <class Predicate>
const MessageElement& RowWhere(Predicate matches)
{
    const auto table = MessageElementTable();
    const auto row = std::find_if(table.begin(), table.end(), matches);
    // A gap in the table is not the fault of the value being sent, so this is a plain logic_error,
    // which a handler for UnsendableError does not catch.
    if (row == table.end())
        throw std::logic_error("the message element table lacks a row the writer needs");
    return *row;
}

const MessageElement& RowOf(ElementKind kind)
{
    return RowWhere([&](const MessageElement& row) { return row.kind == kind; });
}

// Turns the scrambler's range error into the UnsendableError callers expect. The length limit in
// ElementField applies to the hexadecimal text, not to the plain one.
Text ScrambledAuditElement(const Text& tag, int n, const Text& text, const Text& auditKey)
{
    Text hex;
    try {
        hex = ScrambleAuditText(n, text, auditKey);
    } catch (const RangeCheckError&) {
        Refuse(tag, "a character does not fit one byte once scrambled");
    }
    return ElementField(tag, hex);
}

// One field of a record with the rows that can send it, in table order.
using FieldForms = std::vector<const MessageElement*>;

// The fields of a kind in the order they are sent.
const std::vector<FieldForms>& FieldsOf(ElementKind kind)
{
    // Built on the first call and kept for good. It holds pointers to the rows, so the table must
    // stay in place as long as the program sends messages.
    static const auto fields = [] {
        std::map<ElementKind, std::vector<FieldForms>> byKind;
        for (const MessageElement& row : MessageElementTable()) {
            if (std::holds_alternative<std::monostate>(row.field))
                continue;
            std::vector<FieldForms>& ofKind = byKind[row.kind];
            // Rows that fill the same member, such as the microsecond and millisecond forms of an
            // instant, join one group, so the field goes out once. The search is linear to keep
            // the groups in table order.
            const auto same = std::find_if(ofKind.begin(), ofKind.end(),
                [&](const FieldForms& forms) { return forms.front()->field == row.field; });
            if (same == ofKind.end())
                ofKind.push_back({&row});
            else
                same->push_back(&row);
        }
        return byKind;
    }();
    static const std::vector<FieldForms> none;
    const auto found = fields.find(kind);
    return found == fields.end() ? none : found->second;
}

struct WriteOptions {
    // A header message overwrites only what it carries, so it carries every
    // field; a competitor's record is emptied first, so only set fields go.
    bool everyField = false;
    RunTimeUnit unit = RunTimeUnit::Microseconds;
    // Must be set whenever a row of the Audit form may be sent, as Send dereferences it unchecked.
    // Header messages leave it null.
    const Text* auditKey = nullptr;
};

bool IsSet(const Text& value) { return !value.empty(); }
bool IsSet(int32_t value) { return value != 0; }
bool IsSet(int64_t value) { return value != 0; }
bool IsSet(double value) { return value != 0; }
bool IsSet(char16_t value) { return value != 0; }
bool IsSet(bool value) { return value; }

// Whether the row sends the value without loss: milliseconds only when
// asked for and whole.
template <class Value>
bool Carries(const MessageElement& row, const Value& value, const WriteOptions& options)
{
    // Only 64-bit values can be turned down. With milliseconds asked for, 12345000 microseconds
    // may go out as 12345, but 12345678 may not and is left to another row of the group.
    if constexpr (std::is_same_v<Value, int64_t>) {
        if (row.form == ValueForm::Milliseconds)
            return options.unit == RunTimeUnit::Milliseconds && value % 1000 == 0;
    }
    return true;
}

void Send(MessageWriter& message, const MessageElement& row, int index, const Text& value, const WriteOptions& options)
{
    // The index goes into the tag and into the scrambling alike, since the reader unscrambles with
    // the index it finds in the tag.
    if (row.form == ValueForm::Audit)
        message.Field(ScrambledAuditElement(TagOf(row, index), index, value, *options.auditKey));
    else
        message.Element(TagOf(row, index), value);
}

void Send(MessageWriter& message, const MessageElement& row, int index, int32_t value, const WriteOptions&)
{
    if (row.form == ValueForm::AmountPaid && value == CompAmountPaid)
        message.Element(TagOf(row, index), Text(u"Comp"));
    else
        message.Element(TagOf(row, index), value);
}

void Send(MessageWriter& message, const MessageElement& row, int index, int64_t value, const WriteOptions&)
{
    // The division leaves no remainder, because Carries has let only whole milliseconds through.
    message.Element(TagOf(row, index), row.form == ValueForm::Milliseconds ? value / 1000 : value);
}

void Send(MessageWriter& message, const MessageElement& row, int index, double value, const WriteOptions&)
{
    // Exact only because CheckFields has already refused fractions and numbers beyond 2^53, so it
    // must run first.
    message.Element(TagOf(row, index), static_cast<int64_t>(value));
}

void Send(MessageWriter& message, const MessageElement& row, int index, char16_t value, const WriteOptions&)
{
    message.Element(TagOf(row, index), Text(1, value));
}

void Send(MessageWriter& message, const MessageElement& row, int index, bool value, const WriteOptions&)
{
    message.Element(TagOf(row, index), Text(value ? u"Y" : u"N"));
}

template <class Value>
void SendValue(MessageWriter& message, const FieldForms& forms, int index, const Value& value, const WriteOptions& options)
{
    // A character that is not set has no text to send, even in a header.
    if (!IsSet(value) && (!options.everyField || forms.front()->form == ValueForm::FirstChar))
        return;
    // The first row that carries the value wins, and if none does nothing is sent. A Milliseconds
    // row must therefore stand before the microsecond row of its field, which takes any value, and
    // must not be the field's only row.
    for (const MessageElement* row : forms) {
        if (Carries(*row, value, options)) {
            Send(message, *row, index, value, options);
            return;
        }
    }
}

// Calls action(index, value) for the field's value at every index the row
// takes, or once with index 0.
template <class Record, class Action>
void ForEachValue(const MessageElement& row, const Record& record, Action&& action)
{
    VisitField<Record>(row, [&](auto member) {
        const auto& field = record.*member;
        // Only the array type has items. The same number picks the array's entry and becomes the
        // index in the tag.
        if constexpr (requires { field.items; }) {
            for (int i = row.indexes.low; i <= row.indexes.high; i += row.indexes.step)
                action(i, field[i]);
        } else {
            action(0, field);
        }
    });
}

template <class Value>
void CheckTravels(const MessageElement& row, const Value& value)
{
    if constexpr (std::is_same_v<Value, Text>) {
        if (row.form == ValueForm::Trimmed && !value.empty() && (IsBlank(value.front()) || IsBlank(value.back())))
            Refuse(Text(row.name), "blanks at its ends would be trimmed");
    } else if constexpr (std::is_same_v<Value, double>) {
        // NaN fails the first test, being unequal to itself, and infinity fails the second.
        if (value != std::floor(value) || std::fabs(value) > static_cast<double>(ExactDoubleLimit))
            Refuse(Text(row.name), "only whole numbers travel");
    }
}

// Refuses a value its row would change on the way, before anything is sent.
template <class Record>
void CheckFields(ElementKind kind, const Record& record)
{
    for (const FieldForms& forms : FieldsOf(kind)) {
        // Each row of the group is checked, even one that SendValue would then pass over.
        for (const MessageElement* row : forms)
            ForEachValue(*row, record, [&](int, const auto& value) { CheckTravels(*row, value); });
    }
}

template <class Record>
void SendFields(MessageWriter& message, ElementKind kind, const Record& record, const WriteOptions& options)
{
    for (const FieldForms& forms : FieldsOf(kind)) {
        // The first row's indexes serve the whole group, so rows that share a field must take the
        // same indexes.
        ForEachValue(*forms.front(), record,
            [&](int index, const auto& value) { SendValue(message, forms, index, value, options); });
    }
}

} // namespace

bool IsSendableText(const Text& text)
{
    if (text.size() > MaxElementTextLength)
        return false;
    for (char16_t c : text) {
        if (!IsSendableChar(c))
            return false;
    }
    return true;
}

Text ElementField(const Text& tag, const Text& value)
{
    if (!IsSendableText(value))
        Refuse(tag, "the text \"" + TextToUtf8(value) + "\" would not arrive unchanged");
    return u"<" + tag + u">" + value + u"</" + tag + u">";
}

Text ElementField(const Text& tag, int64_t value)
{
    // Both ends are compared directly, since the smallest 64-bit number has no positive
    // counterpart to test instead.
    if (value > ExactDoubleLimit || value < -ExactDoubleLimit)
        Refuse(tag, "the number " + std::to_string(value) + " would arrive rounded");
    return ElementField(tag, DecimalText(value));
}

Text OpeningTag(const Text& tag) { return u"<" + tag + u">"; }
Text ClosingTag(const Text& tag) { return u"</" + tag + u">"; }

MessageWriter::MessageWriter(const Text& type) : body_(type) {}

// Appends the text as it stands, with no check or escaping: a "|" inside it would count as a
// further field. The bar goes in front, so the type given to the constructor needs none.
MessageWriter& MessageWriter::Field(const Text& field)
{
    body_ += u'|';
    body_ += field;
    return *this;
}

MessageWriter& MessageWriter::Element(const Text& tag, const Text& value) { return Field(ElementField(tag, value)); }
MessageWriter& MessageWriter::Element(const Text& tag, int64_t value) { return Field(ElementField(tag, value)); }
MessageWriter& MessageWriter::Open(const Text& tag) { return Field(OpeningTag(tag)); }
MessageWriter& MessageWriter::Close(const Text& tag) { return Field(ClosingTag(tag)); }

Text StampedLine(int64_t sequence, const Text& body)
{
    Text line = DecimalText(sequence) + u"|" + body;
    if (line.size() > MaxReplyBytes)
        Refuse(u"reply", "the line is " + std::to_string(line.size()) + " bytes long");
    // There is one field more than there are bars: "7|ClearRace" has one bar and two fields.
    int fields = 1;
    for (char16_t c : line)
        fields += c == u'|' ? 1 : 0;
    if (fields > MaxFields)
        Refuse(u"reply", "the line has " + std::to_string(fields) + " fields");
    return line;
}

Text ReplyLineText(int64_t sequence, const Text& type, const std::vector<Text>& fields)
{
    MessageWriter message(type);
    for (const Text& field : fields)
        message.Field(field);
    return StampedLine(sequence, message.Body());
}

Text SoftwareMessage(const Text& software)
{
    return MessageWriter(u"Software").Element(u"Software", software).Body();
}

Text ClearRaceMessage() { return u"ClearRace"; }

Text CurrentSexMessage(int sex)
{
    return MessageWriter(u"CurrentSex").Element(u"CurrentSex", sex).Body();
}

Text HeaderMessage(int sex, const HeaderDataType& header)
{
    CheckFields(ElementKind::Header, header);
    MessageWriter message(sex == 2 ? u"Header2" : u"Header1");
    // The processor takes header fields only between these two tags, so nothing sent outside them
    // would arrive.
    message.Field(TagAlone(RowOf(ElementKind::HeaderOpen)));
    SendFields(message, ElementKind::Header, header, {.everyField = true});
    message.Field(TagAlone(RowOf(ElementKind::HeaderClose)));
    return message.Body();
}

void AppendCompetitor(MessageWriter& message, int sex, const QBCompetitorType& c, const Text& auditKey, RunTimeUnit unit)
{
    const MessageElement& compID = RowOf(ElementKind::CompID);
    const MessageElement& runOpen = RowOf(ElementKind::RunOpen);
    // The processor ignores a Sex while its CompID is 0, so the fields after it would be lost or
    // go to the competitor selected before.
    if (c.CompID == 0)
        Refuse(Text(compID.name), "0 selects no competitor");
    // The checks cover the competitor and its runs before the first element is appended.
    // Characters and lengths are tested only as each element is built, so a refusal there leaves
    // the earlier elements in the message.
    CheckFields(ElementKind::Competitor, c);
    for (int run = runOpen.indexes.low; run <= runOpen.indexes.high; ++run)
        CheckFields(ElementKind::Run, c.Time[run]);

    const WriteOptions options{.unit = unit, .auditKey = &auditKey};
    // CompID has to come before Sex, which does the selecting, and both before the fields, which
    // need a selected competitor.
    message.Element(Text(compID.name), c.CompID);
    message.Element(Text(RowOf(ElementKind::Sex).name), Text(sex == 2 ? u"F" : u"M"));
    SendFields(message, ElementKind::Competitor, c, options);
    for (int run = runOpen.indexes.low; run <= runOpen.indexes.high; ++run) {
        const TimeType& time = c.Time[run];
        if (time == TimeType{})
            continue;
        message.Field(TagAlone(runOpen, run));
        SendFields(message, ElementKind::Run, time, options);
        // Without the closing tag the run would stay open in the processor, even across the
        // selection of the next competitor.
        message.Field(TagAlone(RowOf(ElementKind::RunClose)));
    }
}

Text CompetitorMessage(int sex, const QBCompetitorType& competitor, const Text& auditKey, RunTimeUnit unit)
{
    MessageWriter message(u"<Comp>");
    AppendCompetitor(message, sex, competitor, auditKey, unit);
    return message.Body();
}

Text DeleteCompMessage(int32_t compID) { return u"DeleteComp" + DecimalText(compID); }

Text CommaList(const Array1<Text, 5>& items)
{
    // An empty line goes out as an empty text, which empties it just as well.
    if (items == Array1<Text, 5>{})
        return {};
    // Empty items keep their commas, so each item stays in its place: a bib 12 with only a first
    // run of 41.05 gives "12,41.05,,,".
    Text list;
    for (int i = 1; i <= 5; ++i) {
        if (items[i].find(u',') != Text::npos)
            Refuse(u"SCourse", "the item \"" + TextToUtf8(items[i]) + "\" holds a comma");
        if (i > 1)
            list += u',';
        list += items[i];
    }
    return list;
}

Text SCourseMessage(const TimingLinesType& lines, const Text& dnfBib)
{
    MessageWriter message(u"SCourse");
    for (const MessageElement& row : MessageElementTable()) {
        if (row.kind != ElementKind::TimingLine)
            continue;
        const int first = std::get<CourseLine>(row.field).first;
        if (!row.indexes.Indexed()) {
            message.Element(Text(row.name), CommaList(lines[first].Items));
            continue;
        }
        // Mirrors TimingLineOf in the processor: the line is the row's first plus the index's
        // position among the accepted ones, so both sides must count alike.
        for (int i = row.indexes.low; i <= row.indexes.high; i += row.indexes.step)
            message.Element(TagOf(row, i), CommaList(lines[first + row.indexes.Ordinal(i)].Items));
    }
    // Leaving the element out is enough to clear the bib, as the processor empties it at the start
    // of each course message.
    if (!dnfBib.empty())
        message.Element(Text(RowOf(ElementKind::DNF).name), dnfBib);
    return message.Body();
}

// The result is the whole element with its tags, not the bare digits. The tag comes from the first
// Audit row, and n is used as given, without a check against that row's indexes.
Text ScrambledAuditField(int n, const Text& text, const Text& auditKey)
{
    const MessageElement& audit = RowWhere([](const MessageElement& row) { return row.form == ValueForm::Audit; });
    return ScrambledAuditElement(TagOf(audit, n), n, text, auditKey);
}
