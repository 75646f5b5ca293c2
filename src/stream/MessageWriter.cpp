#include "stream/MessageWriter.h"

#include <cmath>

#include "race/Conversions.h"
#include "base/Errors.h"

namespace {

constexpr int64_t ExactDoubleLimit = int64_t{1} << 53;
constexpr size_t MaxReplyBytes = 16384;
constexpr int MaxFields = 1000;

[[noreturn]] void Refuse(const Text& tag, const std::string& why)
{
    throw UnsendableError("cannot send <" + TextToUtf8(tag) + ">: " + why);
}

bool IsSendableChar(char16_t c)
{
    return c >= 32 && c <= 126 && c != u'?' && c != u'|' && c != u'<';
}

Text Indexed(const char16_t* tag, int index)
{
    return Text(tag) + DecimalText(index);
}

void AddText(MessageWriter& message, const char16_t* tag, const Text& value)
{
    if (!value.empty())
        message.Element(tag, value);
}

void AddNumber(MessageWriter& message, const Text& tag, int64_t value)
{
    if (value != 0)
        message.Element(tag, value);
}

void AddFlag(MessageWriter& message, const char16_t* tag, bool value)
{
    if (value)
        message.Element(tag, Text(u"Y"));
}

void AddChar(MessageWriter& message, const char16_t* tag, char16_t value)
{
    if (value != 0)
        message.Element(tag, Text(1, value));
}

// An instant in the chosen unit; milliseconds only when nothing is lost.
void AddInstant(MessageWriter& message, const Text& milliTag, int64_t micro, RunTimeUnit unit)
{
    if (micro == 0)
        return;
    if (unit == RunTimeUnit::Milliseconds && micro % 1000 == 0)
        message.Element(milliTag, micro / 1000);
    else
        message.Element(u"Micro" + milliTag, micro);
}

void AppendRun(MessageWriter& message, int run, const TimeType& time, const Text& auditKey, RunTimeUnit unit)
{
    if (time == TimeType{})
        return;
    message.Open(Indexed(u"Time", run));
    AddNumber(message, u"Status", time.Status);
    AddInstant(message, u"Start", time.MicroStart, unit);
    AddInstant(message, u"Finish", time.MicroFinish, unit);
    for (int i = 1; i <= 6; ++i)
        AddInstant(message, Indexed(u"Interval", i), time.MicroInterval[i], unit);
    for (int i = 1; i <= 3; ++i)
        AddInstant(message, Indexed(u"StartOfSpeed", i), time.MicroStartOfSpeed[i], unit);
    for (int i = 1; i <= 3; ++i)
        AddInstant(message, Indexed(u"EndOfSpeed", i), time.MicroEndOfSpeed[i], unit);
    AddNumber(message, u"GateNumber", time.GateNumber);
    AddText(message, u"DSQRule", time.DSQRule);
    AddNumber(message, u"SystemStart", time.SystemStart);
    AddNumber(message, u"StartSequence", time.StartSequence);
    AddNumber(message, u"FinishSequence", time.FinishSequence);
    AddNumber(message, u"AssStart", time.AssStart);
    AddNumber(message, u"Alt1Start", time.Alt1Start);
    AddNumber(message, u"Alt1Fini", time.Alt1Fini);
    AddNumber(message, u"Alt1Elapsed", time.Alt1Elapsed);
    AddNumber(message, u"Alt2Start", time.Alt2Start);
    AddNumber(message, u"Alt2Fini", time.Alt2Fini);
    AddNumber(message, u"Alt2Elapsed", time.Alt2Elapsed);
    for (int i = 1; i <= 20; ++i) {
        if (!time.Audit[i].empty())
            message.Field(ScrambledAuditField(i, time.Audit[i], auditKey));
    }
    message.Close(u"Time");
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
    if (value > ExactDoubleLimit || value < -ExactDoubleLimit)
        Refuse(tag, "the number " + std::to_string(value) + " would arrive rounded");
    return ElementField(tag, DecimalText(value));
}

Text OpeningTag(const Text& tag) { return u"<" + tag + u">"; }
Text ClosingTag(const Text& tag) { return u"</" + tag + u">"; }

MessageWriter::MessageWriter(const Text& type) : body_(type) {}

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
    if (header.RaceDate != std::floor(header.RaceDate) || std::fabs(header.RaceDate) > static_cast<double>(ExactDoubleLimit))
        Refuse(u"RaceDate", "only whole numbers travel");
    MessageWriter message(sex == 2 ? u"Header2" : u"Header1");
    message.Open(u"Header")
        .Element(u"Country", header.Country)
        .Element(u"SkiAreaName", header.SkiAreaName)
        .Element(u"TimingEquipment", header.TimingEquipment)
        .Element(u"RaceName", header.RaceName)
        .Element(u"NumIntervals", header.NumIntervals)
        .Element(u"RaceDate", static_cast<int64_t>(header.RaceDate))
        .Element(u"RaceType", header.RaceType);
    AddChar(message, u"RaceLevel", header.RaceLevel);
    message.Element(u"RaceLocation", header.RaceLocation)
        .Element(u"StartElev", header.StartElev)
        .Element(u"FinishElev", header.FinishElev)
        .Element(u"Weather", header.Weather)
        .Element(u"Snow", header.Snow)
        .Element(u"NumRuns", header.NumRuns)
        .Close(u"Header");
    return message.Body();
}

void AppendCompetitor(MessageWriter& message, int sex, const QBCompetitorType& c, const Text& auditKey, RunTimeUnit unit)
{
    if (c.CompID == 0)
        Refuse(u"CompID", "0 selects no competitor");
    if (!c.Bib.empty() && (IsBlank(c.Bib.front()) || IsBlank(c.Bib.back())))
        Refuse(u"Bib", "blanks at its ends would be trimmed");
    message.Element(u"CompID", c.CompID).Element(u"Sex", Text(sex == 2 ? u"F" : u"M"));
    AddText(message, u"Bib", c.Bib);
    AddText(message, u"StartNumber", c.StartNumber);
    AddText(message, u"Name", c.Name);
    AddText(message, u"USSANumber", c.USSANumber);
    AddText(message, u"FISNumber", c.FISNumber);
    AddText(message, u"CompClass", c.CompClass);
    AddText(message, u"Team", c.Team);
    AddNumber(message, u"YearOfBirth", c.YearOfBirth);
    for (int i = 1; i <= 6; ++i)
        AddNumber(message, Indexed(u"UssaPoints", i), c.UssaPoints[i]);
    for (int i = 1; i <= 6; ++i)
        AddNumber(message, Indexed(u"FisPoints", i), c.FisPoints[i]);
    AddFlag(message, u"Disabled", c.Disabled);
    if (c.AmountPaid == CompAmountPaid)
        message.Element(u"AmountPaid", Text(u"Comp"));
    else
        AddNumber(message, u"AmountPaid", c.AmountPaid);
    AddText(message, u"Notes", c.Notes);
    AddFlag(message, u"LicenceFulfilled", c.LicenceFulfilled);
    AddFlag(message, u"SnowSeed", c.SnowSeed);
    AddText(message, u"ClubQuota", c.ClubQuota);
    AddNumber(message, u"HalfPPoints", c.HalfPPoints);
    AddNumber(message, u"SlopeSPoints", c.SlopeSPoints);
    AddNumber(message, u"BoarderXPoints", c.BoarderXPoints);
    AddNumber(message, u"PGSPoints", c.PGSPoints);
    for (int i = 1; i <= 3; ++i)
        AddNumber(message, Indexed(u"XCPoints", i), c.XCPoints[i]);
    for (int i = 1; i <= 3; ++i)
        AddNumber(message, Indexed(u"XCFISPoints", i), c.XCFISPoints[i]);
    AddChar(message, u"MastersSex", c.MastersSex);
    AddNumber(message, u"FISHalfPPoints", c.FISHalfPPoints);
    AddNumber(message, u"FISSlopeSPoints", c.FISSlopeSPoints);
    AddNumber(message, u"FISBoarderXPoints", c.FISBoarderXPoints);
    AddNumber(message, u"FISPGSPoints", c.FISPGSPoints);
    AddNumber(message, u"Distance", c.Distance);
    AddText(message, u"XCSeed", c.XCSeed);
    AddFlag(message, u"SnowboardPreQ", c.SnowboardPreQ);
    AddText(message, u"TTRGR", c.TTRGR);
    AddText(message, u"TTRNationality", c.TTRNationality);
    AddText(message, u"TTRSponsor", c.TTRSponsor);
    AddText(message, u"TTRBirthdate", c.TTRBirthdate);
    AddText(message, u"TTRID", c.TTRID);
    AppendRun(message, 1, c.Time[1], auditKey, unit);
    AppendRun(message, 2, c.Time[2], auditKey, unit);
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
    static constexpr const char16_t* Tags[8] = {u"S", u"C1", u"C3", u"C5", u"C7", u"F1", u"F2", u"F3"};
    MessageWriter message(u"SCourse");
    for (int n = 1; n <= 8; ++n)
        message.Element(Tags[n - 1], CommaList(lines[n].Items));
    if (!dnfBib.empty())
        message.Element(u"DNF", dnfBib);
    return message.Body();
}

Text ScrambledAuditField(int n, const Text& text, const Text& auditKey)
{
    Text hex;
    try {
        hex = ScrambleAuditText(n, text, auditKey);
    } catch (const RangeCheckError&) {
        Refuse(Indexed(u"Audit", n), "a character does not fit one byte once scrambled");
    }
    return ElementField(Indexed(u"Audit", n), hex);
}
