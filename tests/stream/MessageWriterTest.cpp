// What MessageWriter builds must come back unchanged through the program's
// own SplitReply and ProcessReply, and what could not is refused.

#include <functional>
#include <gtest/gtest.h>

#include "stream/MessageWriter.h"
#include "support/ReplyHost.h"

namespace {

// A competitor with every field set to a distinct value, both runs full.
QBCompetitorType FullRecord()
{
    QBCompetitorType c;
    c.CompID = 4711;
    c.Bib = u"12A";
    c.StartNumber = u"12";
    c.Name = u"O'NEIL-SMITH, Anne";
    c.USSANumber = u"E6123456";
    c.FISNumber = u"6531234";
    c.CompClass = u"J-1";
    // An ampersand and a greater-than sign are allowed in plain text and come back as they are;
    // only the less-than sign is refused.
    c.Team = u"Ridge & Valley > Peak";
    c.YearOfBirth = 2005;
    // The array fields count from 1. The points of the two lists differ in sign and in every
    // index, 1001 to 1006 and -2001 to -2006, so swapped lists or indexes are noticed.
    for (int i = 1; i <= 6; ++i) {
        c.UssaPoints[i] = 1000 + i;
        c.FisPoints[i] = -2000 - i;
    }
    c.Disabled = true;
    c.AmountPaid = 2500;
    // The blanks at both ends belong to the value and must survive, unlike those of a bib.
    c.Notes = u"  spaces kept inside  ";
    c.LicenceFulfilled = true;
    c.SnowSeed = true;
    c.ClubQuota = u"RMD";
    c.HalfPPoints = 1;
    c.BoarderXPoints = 2;
    c.PGSPoints = 3;
    c.SlopeSPoints = 4;
    c.SnowboardPreQ = true;
    for (int i = 1; i <= 3; ++i) {
        c.XCPoints[i] = 10 + i;
        c.XCFISPoints[i] = 20 + i;
    }
    c.MastersSex = u'W';
    c.FISHalfPPoints = 5;
    c.FISBoarderXPoints = 6;
    c.FISPGSPoints = 7;
    c.FISSlopeSPoints = 8;
    c.Distance = 9;
    c.XCSeed = u"A";
    c.TTRGR = u"GR";
    c.TTRNationality = u"NOR";
    c.TTRSponsor = u"Sponsor";
    c.TTRBirthdate = u"1/2/2005";
    c.TTRID = u"T-1";
    for (int run = 1; run <= 2; ++run) {
        TimeType& t = c.Time[run];
        // Run 1 starts from 39600000000 and run 2 from 43200000000, so a time stored in the wrong
        // run cannot compare equal.
        const int64_t base = 36000000000 + run * 3600000000LL;
        t.Status = run == 1 ? 1 : 4;
        // The odd 123 microseconds keep this from being a whole millisecond, so it cannot be sent
        // in milliseconds without loss.
        t.MicroStart = base + 123;
        t.MicroFinish = base + 62340456;
        for (int i = 1; i <= 6; ++i)
            t.MicroInterval[i] = base + i * 1000001;
        for (int i = 1; i <= 3; ++i) {
            t.MicroStartOfSpeed[i] = base + i * 2000;
            t.MicroEndOfSpeed[i] = base + i * 3001;
        }
        t.GateNumber = 17 + run;
        t.DSQRule = u"614.2.2";
        t.SystemStart = 1;
        t.StartSequence = 2;
        t.FinishSequence = 3;
        t.AssStart = 4;
        t.Alt1Start = base + 1;
        t.Alt1Fini = base + 2;
        t.Alt1Elapsed = 62340;
        t.Alt2Start = base + 3;
        t.Alt2Fini = base + 4;
        t.Alt2Elapsed = -5;
        // These texts contain ?, | and <, which ElementField refuses. Audit lines are sent
        // scrambled with the audit key and can therefore carry them.
        for (int i = 1; i <= 20; ++i)
            t.Audit[i] = u"Line " + DecimalText(i) + u" ? | < all fine here";
    }
    return c;
}

// Stands for the receiving program: state holds what has arrived and host records the caption and
// the screen updates. Both last for a whole test, so a test that runs several cases has to reset
// the race data between them.
class Receiver : public ::testing::Test {
protected:
    Receiver()
    {
        ResetRaceData(state.RaceData());
        state.ConnectedSoftware = u"QB";
    }

    // Takes a message the whole way, from stamped line to bytes to ApplyLine. A failed assertion
    // leaves only this function: the line is then not applied, and the calling test goes on with
    // its own checks.
    void Receive(const Text& body, int64_t sequence = 1)
    {
        const Text line = StampedLine(sequence, body);
        // Accepts 32 to 126, so a line break or a wider character that slipped into the line is
        // caught before the conversion to bytes.
        for (char16_t c : line)
            ASSERT_TRUE(c >= 32 && c < 127) << "not printable ASCII: " << int(c);
        ApplyLine(TextToBytes(line), state, host);
    }

    // Gender and slot both count from 1. The reference points into the live race data, so a later
    // Receive can change what it shows.
    const QBCompetitorType& Slot(int sex, int slot) { return state.RaceData().SexData[sex].Competitors[slot]; }

    RaceState state;
    QuietHost host;
};

TEST_F(Receiver, ACompetitorRecordComesBackExactly)
{
    // Each case starts from a full record and changes a few fields, so the rest of the record is
    // compared again every time.
    const struct {
        const char* name;
        std::function<void(QBCompetitorType&)> change;
        RunTimeUnit unit;
    } cases[] = {
        {"every field, microseconds", [](QBCompetitorType&) {}, RunTimeUnit::Microseconds},
        // Whole milliseconds go out as Start/Finish, the rest stay in microseconds.
        {"every field, milliseconds where exact", [](QBCompetitorType& c) {
             // 36000000000 and 36000005000 are multiples of 1000, while the finish of the same
             // run, 39662340456, is not, so one record mixes both units.
             c.Time[1].MicroStart = 36000000000;
             c.Time[1].MicroInterval[2] = 36000005000;
         }, RunTimeUnit::Milliseconds},
        {"a complimentary entry", [](QBCompetitorType& c) { c.AmountPaid = CompAmountPaid; }, RunTimeUnit::Microseconds},
        {"32-bit extremes", [](QBCompetitorType& c) {
             c.YearOfBirth = INT32_MIN;
             c.Distance = INT32_MAX;
         }, RunTimeUnit::Microseconds},
        {"the largest exact instants", [](QBCompetitorType& c) {
             // Integers up to 2^53 on either side of zero survive a reader that goes through
             // double; one step further is refused, as the last test shows.
             c.Time[2].Alt1Start = int64_t{1} << 53;
             c.Time[2].Alt2Start = -(int64_t{1} << 53);
         }, RunTimeUnit::Microseconds},
        {"a 998-character name", [](QBCompetitorType& c) { c.Name = Text(998, u'n'); }, RunTimeUnit::Microseconds},
        {"only the first run", [](QBCompetitorType& c) { c.Time[2] = TimeType{}; }, RunTimeUnit::Microseconds},
        {"nothing but the identifier", [](QBCompetitorType& c) { c = QBCompetitorType{}; c.CompID = 3; }, RunTimeUnit::Milliseconds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBCompetitorType sent = FullRecord();
        c.change(sent);
        Receive(CompetitorMessage(2, sent, state.AuditKey, c.unit));
        // A count of 1 shows that the message created one record, and that the previous case left
        // none behind.
        ASSERT_EQ(state.RaceData().SexData[2].CompetitorCount, 1);
        EXPECT_TRUE(Slot(2, 1) == sent);
        ResetRaceData(state.RaceData());
    }
}

TEST_F(Receiver, MillisecondsAreUsedOnlyForWholeMilliseconds)
{
    QBCompetitorType c;
    c.CompID = 1;
    c.Time[1].MicroStart = 36000000000;
    c.Time[1].MicroFinish = 36062340001;
    const Text body = CompetitorMessage(1, c, state.AuditKey, RunTimeUnit::Milliseconds);
    // 36000000000 divides by 1000 without a remainder and is sent as 36000000. The finish leaves a
    // remainder of 1, so it keeps its microsecond tag even though milliseconds were asked for.
    EXPECT_NE(body.find(u"<Start>36000000</Start>"), Text::npos);
    EXPECT_NE(body.find(u"<MicroFinish>36062340001</MicroFinish>"), Text::npos);
}

TEST_F(Receiver, SeveralCompetitorsInOneMessageLandInTheirGenders)
{
    QBCompetitorType men = FullRecord();
    QBCompetitorType ladies = FullRecord();
    ladies.CompID = 4712;
    // The second competitor has no first run, so times carried over from the first competitor in
    // the same message would show up here.
    ladies.Time[1] = TimeType{};
    // One writer collects both records, and the gender is given with each, so a single message can
    // fill both lists.
    MessageWriter message(u"<Comp>");
    AppendCompetitor(message, 1, men, state.AuditKey);
    AppendCompetitor(message, 2, ladies, state.AuditKey);
    Receive(message.Body());
    EXPECT_TRUE(Slot(1, 1) == men);
    EXPECT_TRUE(Slot(2, 1) == ladies);
}

TEST_F(Receiver, AuditLinesNeedTheSameKeyOnBothSides)
{
    // The receiver still has its initial key when the first message arrives. A key that does not
    // match is not reported as an error: the audit line is stored with the wrong text, so the
    // comparison is the only sign.
    QBCompetitorType c;
    c.CompID = 1;
    c.Time[1].Audit[7] = u"Start 10:00:00.1234";
    const Text key = u"ABCDEFGHIJKLMNOPQRST";
    Receive(CompetitorMessage(1, c, key));
    EXPECT_NE(Slot(1, 1).Time[1].Audit[7], c.Time[1].Audit[7]);
    // The second message has the same identifier and therefore replaces the garbled line in slot
    // 1.
    state.AuditKey = key;
    Receive(CompetitorMessage(1, c, key));
    EXPECT_EQ(Slot(1, 1).Time[1].Audit[7], c.Time[1].Audit[7]);
}

TEST_F(Receiver, SessionMessagesAndDeletionArriveAsSent)
{
    // The fixture fills this in beforehand, so it is emptied to make sure that IsQB becomes true
    // through the message.
    state.ConnectedSoftware.clear();
    Receive(SoftwareMessage(u"QB"));
    EXPECT_TRUE(state.IsQB());
    EXPECT_NE(host.Caption.find(u"connected to Quenby Software on 127.0.0.1"), Text::npos);

    // Set to 2 first, so that the return to 1 is the work of the clear message and not the
    // starting value.
    state.RaceData().CurrentSex = 2;
    Receive(ClearRaceMessage());
    EXPECT_EQ(state.RaceData().CurrentSex, 1);
    Receive(CurrentSexMessage(2));
    EXPECT_EQ(state.RaceData().CurrentSex, 2);

    QBCompetitorType c;
    c.CompID = 17;
    Receive(CompetitorMessage(1, c, state.AuditKey));
    c.CompID = 18;
    Receive(CompetitorMessage(1, c, state.AuditKey));
    // 17 was in slot 1 and 18 in slot 2. After the deletion 18 has moved down, so the list has no
    // gap.
    Receive(DeleteCompMessage(17));
    ASSERT_EQ(state.RaceData().SexData[1].CompetitorCount, 1);
    EXPECT_EQ(Slot(1, 1).CompID, 18);
}

TEST_F(Receiver, AHeaderComesBackExactlyAndAnEmptiedFieldIsSent)
{
    HeaderDataType h;
    h.Country = u"USA";
    h.SkiAreaName = u"Sim Ridge";
    h.TimingEquipment = u"Timer";
    h.RaceName = u"Cup";
    h.NumIntervals = 2;
    h.RaceDate = 40197;
    h.RaceType = 3;
    h.RaceLevel = u'F';
    h.RaceLocation = u"Sim Valley, CO";
    h.StartElev = -12;
    h.FinishElev = 2110;
    h.Weather = u"Sunny";
    h.Snow = u"Hard";
    h.NumRuns = 2;
    Receive(HeaderMessage(2, h));
    EXPECT_TRUE(state.RaceData().SexData[2].NonComp.Header == h);
    EXPECT_TRUE(state.RaceData().SexData[1].NonComp.Header == HeaderDataType{});

    // Both fields had values on the receiving side. If the writer left out empty fields, the old
    // Sunny and 2 would remain there.
    h.Weather.clear();
    h.NumIntervals = 0;
    Receive(HeaderMessage(2, h));
    EXPECT_TRUE(state.RaceData().SexData[2].NonComp.Header == h);
}

TEST_F(Receiver, TheCourseStatusReplacesEveryLine)
{
    TimingLinesType lines;
    // The four lines are filled to different degrees, from a single item to all five, so empty
    // items have to keep their places. Names are written without a comma, which the writer refuses
    // inside an item.
    lines[1].Items[1] = u"23";
    lines[2].Items = {{u"17", u"0:45.12", u"", u"", u""}};
    lines[3].Items = {{u"17", u"0:45.12", u"", u"", u"DOE Jane"}};
    lines[6].Items = {{u"9", u"1:02.34 (3)", u"1:03.00 (1)", u"2:05.34 (2)", u"ROE Jo"}};
    Receive(SCourseMessage(lines, u"31"));
    EXPECT_TRUE(state.TimingLines == lines);
    EXPECT_EQ(state.DNFBib, u"31");
    // One message causes one screen update, however many lines it carries.
    EXPECT_EQ(host.TimingScreenUpdates, 1);

    // Lines that became empty reach the client as well; no DNF this time.
    TimingLinesType fewer;
    fewer[6] = lines[6];
    Receive(SCourseMessage(fewer, u""));
    EXPECT_TRUE(state.TimingLines == fewer);
    EXPECT_EQ(state.DNFBib, u"");
}

TEST(MessageWriter, RefusesWhatCouldNotArriveUnchanged)
{
    const Text key = DefaultAuditKey;
    // Starts from a record with a valid identifier and applies the change last, so the change is
    // the only reason for a refusal.
    auto competitor = [](std::function<void(QBCompetitorType&)> change) {
        QBCompetitorType c;
        c.CompID = 1;
        change(c);
        return c;
    };
    // Several cases sit just past a limit: 999 characters where 998 still pass, and 2^53 + 1,
    // which a double rounds to 2^53. In the last two, 8 + 16380 characters exceed 16384 even
    // before the sequence number, and 999 bars already split the body into 1000 fields.
    const struct {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"a question mark", [] { ElementField(u"Name", u"Why?"); }},
        {"a bar", [] { ElementField(u"Name", u"a|b"); }},
        {"a less-than sign", [] { ElementField(u"Name", u"A<B"); }},
        {"a character above 126", [] { ElementField(u"Name", u"M\u00FCller"); }},
        {"a line break", [] { ElementField(u"Name", u"a\r\nb"); }},
        {"a 999-character text", [] { ElementField(u"Name", Text(999, u'n')); }},
        {"a number the reader would round", [] { ElementField(u"Alt1Start", (int64_t{1} << 53) + 1); }},
        {"a bib with a blank at its end", [&] { CompetitorMessage(1, competitor([](auto& c) { c.Bib = u"12 "; }), key); }},
        {"competitor 0", [&] { CompetitorMessage(1, competitor([](auto& c) { c.CompID = 0; }), key); }},
        {"an unsendable name in a record", [&] { CompetitorMessage(1, competitor([](auto& c) { c.Name = u"Why?"; }), key); }},
        {"an audit character wider than a byte", [&] { ScrambledAuditField(1, u"\u4E00", key); }},
        {"a fractional race date", [] { HeaderDataType h; h.RaceDate = 1.5; HeaderMessage(1, h); }},
        {"a comma inside a course item", [] {
             TimingLinesType lines;
             // A comma that could not be told from a separator would split this name into two
             // items.
             lines[6].Items[5] = u"DOE, Jane";
             SCourseMessage(lines, u"");
         }},
        {"a line over 16384 bytes", [] { StampedLine(1, u"SCourse|" + Text(16380, u'x')); }},
        {"more than 1000 fields", [] { StampedLine(1, u"SCourse" + Text(999, u'|')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call itself has to throw, so unsendable content is stopped on the sending side and
        // no altered message is returned.
        EXPECT_THROW(c.write(), UnsendableError);
    }
}

} // namespace
