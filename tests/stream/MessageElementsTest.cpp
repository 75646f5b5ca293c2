// Every row of the element table is found by its tag, and a field set on
// the sending side comes back through SplitReply and ProcessReply, in every
// index the row takes. A new row is covered without touching this file.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "race/RaceDatabase.h"
#include "stream/MessageElements.h"
#include "stream/MessageProcessor.h"
#include "stream/MessageWriter.h"

// The row's tag in a failure, not its bytes.
inline void PrintTo(const MessageElement& row, std::ostream* os) { *os << TextToUtf8(Text(row.name)); }

namespace {

// Also used as the suffix of a parameterized test name, where googletest does not accept a slash,
// so "/Time" becomes "TimeClose". The tag must not be empty, since its first character is read.
std::string NameOf(const MessageElement& row)
{
    std::string name = TextToUtf8(Text(row.name));
    if (name.front() == '/')
        name = name.substr(1) + "Close";
    return name;
}

TEST(MessageElementTable, EveryRowIsFoundByItsOwnTag)
{
    for (const MessageElement& row : MessageElementTable()) {
        SCOPED_TRACE(NameOf(row));
        const MessageElement* found = FindMessageElement(row.name);
        // Compares addresses, not contents, so two rows with the same tag fail here: the lookup
        // can return just one of them.
        ASSERT_EQ(found, &row);
        EXPECT_EQ(found->kind, row.kind);
    }
}

TEST(MessageElementTable, ATagOneCharacterOffIsNoneOrAnother)
{
    // Every character of every tag changed, longer and shorter by one: a
    // lookup that compares only part of a name finds a row for one of these.
    std::set<Text> names;
    for (const MessageElement& row : MessageElementTable())
        names.insert(Text(row.name));
    // Collecting the names in a set first lets the loop below tell a changed tag that happens to
    // be another row's name from one that must not be found.
    for (const Text& name : names) {
        std::vector<Text> near = {name + u"x", name.substr(0, name.size() - 1)};
        for (size_t at = 0; at < name.size(); ++at) {
            Text changed = name;
            // Flipping this bit changes the case of an ASCII letter, B (0x42) to b (0x62), and
            // turns the slash into a control character.
            changed[at] = static_cast<char16_t>(changed[at] ^ 0x20);
            near.push_back(changed);
        }
        for (const Text& tag : near) {
            SCOPED_TRACE(TextToUtf8(tag));
            const MessageElement* found = FindMessageElement(tag);
            if (names.count(tag) != 0)
                ASSERT_TRUE(found != nullptr && found->name == tag);
            else
                ASSERT_EQ(found, nullptr);
        }
    }
}

TEST(MessageElementTable, TagsAreLookedUpAsTheWireSpellsThem)
{
    // The kind is compared only when a row is found, so the empty kind in the unknown cases is
    // just a filler.
    const struct {
        std::u16string_view tag;
        bool known;
        ElementKind kind;
    } cases[] = {
        {u"Header", true, ElementKind::HeaderOpen},
        {u"/Header", true, ElementKind::HeaderClose},
        {u"RaceName", true, ElementKind::Header},
        {u"CompID", true, ElementKind::CompID},
        {u"Sex", true, ElementKind::Sex},
        {u"Bib", true, ElementKind::Competitor},
        {u"Time", true, ElementKind::RunOpen},
        {u"/Time", true, ElementKind::RunClose},
        {u"MicroStart", true, ElementKind::Run},
        {u"C", true, ElementKind::TimingLine},
        {u"DNF", true, ElementKind::DNF},
        // The index is taken off before the lookup; case and the slash count.
        {u"Time1", false, {}},
        {u"bib", false, {}},
        {u"Time/", false, {}},
        {u"/Bib", false, {}},
        {u"Shoe", false, {}},
        {u"", false, {}},
        {u"Software", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TextToUtf8(Text(c.tag)));
        const MessageElement* row = FindMessageElement(c.tag);
        ASSERT_EQ(row != nullptr, c.known);
        if (row) {
            EXPECT_EQ(row->kind, c.kind);
        }
    }
}

// The rows that fill a field of a record the writer sends.
std::vector<MessageElement> FieldRows()
{
    // Rows that open or close a block, and CompID and Sex, are left out: they do not fit a test
    // that sets one field and expects it back.
    std::vector<MessageElement> rows;
    for (const MessageElement& row : MessageElementTable()) {
        if (row.kind == ElementKind::Header || row.kind == ElementKind::Competitor || row.kind == ElementKind::Run)
            rows.push_back(row);
    }
    return rows;
}

// A value the row's form carries, different from the empty record's, and
// one that tells the indexes apart.
Text SampleText(ValueForm form, int index)
{
    // The trimmed form has a blank inside but none at its ends, where it would be lost. The
    // default form has blanks at both ends, so a reader that trims it by mistake is caught.
    switch (form) {
    case ValueForm::Trimmed: return u"b 1" + DecimalText(index);
    case ValueForm::Audit: return u"Start 10:00:00.1234 bib " + DecimalText(index);
    default: return u" text " + DecimalText(index) + u" ";
    }
}

int32_t SampleInt32(ValueForm form, int index)
{
    // An even index of the AmountPaid form gives CompAmountPaid, so variants 0 and 1 cover the
    // special value and a plain number. Other values start close to the lower end of int32_t:
    // index 1 gives -2147483001.
    return form == ValueForm::AmountPaid && index % 2 == 0 ? CompAmountPaid : -2147483000 - index;
}

int64_t SampleInt64(ValueForm form, int index)
{
    // The millisecond form needs a multiple of 1000 microseconds: index 1 gives 36000001000, which
    // is 36000001 ms. The others sit just below 2^53, up to which a double holds every integer
    // exactly.
    return form == ValueForm::Milliseconds ? 36000000000 + index * 1000 : (int64_t{1} << 53) - index;
}

// Picks the sample by the C++ type of the field. The double is a whole number, and a type not
// listed gets true whatever the index, so such a field has the same sample in both variants.
template <class Value>
Value Sample(ValueForm form, int index)
{
    if constexpr (std::is_same_v<Value, Text>)
        return SampleText(form, index);
    else if constexpr (std::is_same_v<Value, int32_t>)
        return SampleInt32(form, index);
    else if constexpr (std::is_same_v<Value, int64_t>)
        return SampleInt64(form, index);
    else if constexpr (std::is_same_v<Value, double>)
        return 40197.0 + index;
    else if constexpr (std::is_same_v<Value, char16_t>)
        return static_cast<char16_t>(u'A' + index);
    else
        return true;
}

// Sets the row's field in record to a sample at every index the row takes.
template <class Record>
void SetSample(const MessageElement& row, Record& record, int variant)
{
    // VisitField hands the lambda a pointer to the member that the row fills, so one body serves
    // every field type.
    VisitField<Record>(row, [&](auto member) {
        auto& field = record.*member;
        // A field with an items member is an indexed array and is filled from low to high in the
        // row's steps. The variant shifts the samples: with a step of 1, variant 1 puts into index
        // 1 what variant 0 put into index 2, so a value left over from the first variant is
        // noticed.
        if constexpr (requires { field.items; }) {
            using Value = std::remove_cvref_t<decltype(field[1])>;
            for (int i = row.indexes.low; i <= row.indexes.high; i += row.indexes.step)
                field[i] = Sample<Value>(row.form, i + variant);
        } else {
            field = Sample<std::remove_cvref_t<decltype(field)>>(row.form, variant);
        }
    });
}

// The tags the row's elements go out under.
std::vector<Text> TagsOf(const MessageElement& row)
{
    // An indexed row has its number directly after the name, so Time at index 1 gives <Time1>; an
    // unindexed row gives one tag without a number.
    if (!row.indexes.Indexed())
        return {u"<" + Text(row.name) + u">"};
    std::vector<Text> tags;
    for (int i = row.indexes.low; i <= row.indexes.high; i += row.indexes.step)
        tags.push_back(u"<" + Text(row.name) + DecimalText(i) + u">");
    return tags;
}

// Runs the round trip once for each row from FieldRows. Googletest builds a new fixture for each
// row, but the variants and runs inside one test share state and reply, so the test has to reset
// the race data itself.
class ElementRoundTrip : public ::testing::TestWithParam<MessageElement> {
protected:
    // Set directly because no software message is sent in these tests.
    ElementRoundTrip() { state.ConnectedSoftware = u"QB"; }

    // Before the message is processed, its body is searched for every tag of the row, so a value
    // that travelled under another tag is reported. Pass false for a record in which the row's
    // field is empty.
    void Receive(const Text& body, bool carriesTheRow = true)
    {
        if (carriesTheRow) {
            for (const Text& tag : TagsOf(GetParam()))
                EXPECT_NE(body.find(tag), Text::npos) << TextToUtf8(tag) << " was not sent: " << TextToUtf8(body);
        }
        // The same reply object is filled again for each message, so fields left from a longer one
        // would show up in the comparison after a shorter one.
        SplitReply(StampedLine(1, body), *reply);
        ProcessReply(*reply, state);
    }

    // Whole milliseconds go out under the millisecond tag only when asked for.
    RunTimeUnit Unit() const
    {
        return GetParam().form == ValueForm::Milliseconds ? RunTimeUnit::Milliseconds : RunTimeUnit::Microseconds;
    }

    RaceState state;
    std::unique_ptr<SplitReplyType> reply = std::make_unique<SplitReplyType>();
};

TEST_P(ElementRoundTrip, TheFieldComesBackAlone)
{
    const MessageElement& row = GetParam();
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        ResetRaceData(state.RaceData());
        if (row.kind == ElementKind::Header) {
            HeaderDataType sent;
            SetSample(row, sent, variant);
            // Without this check a sample equal to the default would let the comparison pass even
            // if the field never travelled.
            ASSERT_FALSE(sent == HeaderDataType{});
            Receive(HeaderMessage(2, sent));
            EXPECT_TRUE(state.RaceData().SexData[2].NonComp.Header == sent);
            // The message named gender 2, so the header of gender 1 must still be the default one.
            EXPECT_TRUE(state.RaceData().SexData[1].NonComp.Header == HeaderDataType{});
            continue;
        }
        // The run numbers come from the Time row of the table, which therefore has to exist. A
        // competitor row goes through the loop once, with run 0, which is not used as an index.
        const MessageElement& runs = *FindMessageElement(u"Time");
        for (int run = row.kind == ElementKind::Run ? runs.indexes.low : 0;
             run <= (row.kind == ElementKind::Run ? runs.indexes.high : 0); ++run) {
            SCOPED_TRACE(run);
            QBCompetitorType sent;
            // The identifier must not be 0, which the writer refuses.
            sent.CompID = 7;
            if (row.kind == ElementKind::Run)
                SetSample(row, sent.Time[run], variant);
            else
                SetSample(row, sent, variant);
            // Has the same identifier, so the second message updates the competitor already in
            // slot 1 instead of adding another.
            QBCompetitorType empty;
            empty.CompID = 7;
            ASSERT_FALSE(sent == empty);
            Receive(CompetitorMessage(2, sent, state.AuditKey, Unit()));
            ASSERT_EQ(state.RaceData().SexData[2].CompetitorCount, 1);
            EXPECT_TRUE(state.RaceData().SexData[2].Competitors[1] == sent);
            // Sent again without it, the field is emptied in its slot.
            Receive(CompetitorMessage(2, empty, state.AuditKey, Unit()), false);
            EXPECT_TRUE(state.RaceData().SexData[2].Competitors[1] == empty);
            // The next run starts without a competitor, so its first message has to create the
            // record again.
            ResetRaceData(state.RaceData());
        }
    }
}

// The last argument names each case after its tag, as in TheFieldComesBackAlone/RaceName. The
// names have to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(EveryFieldRow, ElementRoundTrip, ::testing::ValuesIn(FieldRows()),
    [](const auto& info) { return NameOf(info.param); });

TEST(MessageElementTable, EveryCourseLineComesBackUnderItsRowsTags)
{
    TimingLinesType sent;
    // Each line has its own texts, for example 3, 0:43.12 and NAME 3, so a line stored under the
    // wrong number fails the comparison.
    for (int line = 1; line <= 8; ++line)
        sent[line].Items = {{DecimalText(line), u"0:4" + DecimalText(line) + u".12", u"", u"", u"NAME " + DecimalText(line)}};
    const Text body = SCourseMessage(sent, u"31");
    for (const MessageElement& row : MessageElementTable()) {
        if (row.kind != ElementKind::TimingLine && row.kind != ElementKind::DNF)
            continue;
        for (const Text& tag : TagsOf(row))
            EXPECT_NE(body.find(tag), Text::npos) << TextToUtf8(tag);
    }
    RaceState state;
    auto reply = std::make_unique<SplitReplyType>();
    SplitReply(StampedLine(1, body), *reply);
    ProcessReply(*reply, state);
    EXPECT_TRUE(state.TimingLines == sent);
    // The DNF bib is not part of TimingLines, so it needs a check of its own.
    EXPECT_EQ(state.DNFBib, u"31");
}

} // namespace
