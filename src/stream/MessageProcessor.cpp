#include "stream/MessageProcessor.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "race/Conversions.h"
#include "stream/NumberReaders.h"

namespace {

// Every tag any message acts on, looked up once per element.
enum class Tag : uint8_t {
    Unknown,
    // header messages
    HeaderOpen, HeaderClose,
    Country, SkiAreaName, TimingEquipment, RaceName, NumIntervals, RaceDate, RaceType,
    RaceLevel, RaceLocation, StartElev, FinishElev, Weather, Snow, NumRuns,
    // competitor selection
    CompID, Sex,
    // competitor fields
    Bib, Name, StartNumber, USSANumber, FISNumber, CompClass, Team, YearOfBirth,
    UssaPoints, FisPoints, Disabled, AmountPaid, Notes, LicenceFulfilled, SnowSeed,
    ClubQuota, HalfPPoints, SlopeSPoints, BoarderXPoints, PGSPoints, XCPoints,
    XCFISPoints, MastersSex, FISHalfPPoints, FISSlopeSPoints, FISBoarderXPoints,
    FISPGSPoints, Distance, XCSeed, TimeOpen, SnowboardPreQ, TTRGR, TTRNationality,
    TTRSponsor, TTRBirthdate, TTRID,
    // run fields
    Status, Start, MicroStart, Finish, MicroFinish, Interval, MicroInterval,
    StartOfSpeed, MicroStartOfSpeed, EndOfSpeed, MicroEndOfSpeed, GateNumber, DSQRule,
    SystemStart, StartSequence, FinishSequence, AssStart, Alt1Start, Alt1Fini,
    Alt1Elapsed, Alt2Start, Alt2Fini, Alt2Elapsed, Audit, TimeClose,
    // course status
    StartGate, OnCourse, Finished, DNF,
};

constexpr bool IsCompetitorTag(Tag tag) { return tag >= Tag::Bib && tag <= Tag::TTRID; }
constexpr bool IsRunTag(Tag tag) { return tag >= Tag::Status && tag <= Tag::TimeClose; }

// A small open-addressing table: one cheap hash and one comparison per
// element, which a general map's hashing did not match.
class TagTable {
public:
    TagTable(std::initializer_list<std::pair<std::u16string_view, Tag>> entries)
    {
        for (const auto& [name, tag] : entries) {
            size_t i = Hash(name);
            while (slots_[i].tag != Tag::Unknown)
                i = (i + 1) & Mask;
            slots_[i] = {name, tag};
        }
    }

    Tag Find(std::u16string_view name) const
    {
        for (size_t i = Hash(name);; i = (i + 1) & Mask) {
            const Slot& slot = slots_[i];
            if (slot.tag == Tag::Unknown || slot.name == name)
                return slot.tag;
        }
    }

private:
    static constexpr size_t Size = 256; // well above the number of tags, so probes stay short
    static constexpr size_t Mask = Size - 1;

    // Length and four characters spread over the name tell every tag apart
    // well enough, without a pass over the whole name.
    static size_t Hash(std::u16string_view name)
    {
        const size_t n = name.size();
        if (n == 0)
            return 0;
        const uint32_t h = static_cast<uint32_t>(n) * 0x9E3779B1u + name[0] * 0x85EBCA6Bu
            + name[n - 1] * 0xC2B2AE35u + name[n / 2] * 0x27D4EB2Fu + name[(n - 1) / 3] * 0x165667B1u;
        return (h >> 24) & Mask;
    }

    struct Slot {
        std::u16string_view name;
        Tag tag = Tag::Unknown;
    };
    std::array<Slot, Size> slots_{};
};

Tag LookUpTag(const Text& tag)
{
    static const TagTable tags = {
        {u"Header", Tag::HeaderOpen}, {u"/Header", Tag::HeaderClose},
        {u"Country", Tag::Country}, {u"SkiAreaName", Tag::SkiAreaName},
        {u"TimingEquipment", Tag::TimingEquipment}, {u"RaceName", Tag::RaceName},
        {u"NumIntervals", Tag::NumIntervals}, {u"RaceDate", Tag::RaceDate},
        {u"RaceType", Tag::RaceType}, {u"RaceLevel", Tag::RaceLevel},
        {u"RaceLocation", Tag::RaceLocation}, {u"StartElev", Tag::StartElev},
        {u"FinishElev", Tag::FinishElev}, {u"Weather", Tag::Weather},
        {u"Snow", Tag::Snow}, {u"NumRuns", Tag::NumRuns},

        {u"CompID", Tag::CompID}, {u"Sex", Tag::Sex},

        {u"Bib", Tag::Bib}, {u"Name", Tag::Name}, {u"StartNumber", Tag::StartNumber},
        {u"USSANumber", Tag::USSANumber}, {u"FISNumber", Tag::FISNumber},
        {u"CompClass", Tag::CompClass}, {u"Team", Tag::Team},
        {u"YearOfBirth", Tag::YearOfBirth}, {u"UssaPoints", Tag::UssaPoints},
        {u"FisPoints", Tag::FisPoints}, {u"Disabled", Tag::Disabled},
        {u"AmountPaid", Tag::AmountPaid}, {u"Notes", Tag::Notes},
        {u"LicenceFulfilled", Tag::LicenceFulfilled}, {u"SnowSeed", Tag::SnowSeed},
        {u"ClubQuota", Tag::ClubQuota}, {u"HalfPPoints", Tag::HalfPPoints},
        {u"SlopeSPoints", Tag::SlopeSPoints}, {u"BoarderXPoints", Tag::BoarderXPoints},
        {u"PGSPoints", Tag::PGSPoints}, {u"XCPoints", Tag::XCPoints},
        {u"XCFISPoints", Tag::XCFISPoints}, {u"MastersSex", Tag::MastersSex},
        {u"FISHalfPPoints", Tag::FISHalfPPoints}, {u"FISSlopeSPoints", Tag::FISSlopeSPoints},
        {u"FISBoarderXPoints", Tag::FISBoarderXPoints}, {u"FISPGSPoints", Tag::FISPGSPoints},
        {u"Distance", Tag::Distance}, {u"XCSeed", Tag::XCSeed}, {u"Time", Tag::TimeOpen},
        {u"SnowboardPreQ", Tag::SnowboardPreQ}, {u"TTRGR", Tag::TTRGR},
        {u"TTRNationality", Tag::TTRNationality}, {u"TTRSponsor", Tag::TTRSponsor},
        {u"TTRBirthdate", Tag::TTRBirthdate}, {u"TTRID", Tag::TTRID},

        {u"Status", Tag::Status}, {u"Start", Tag::Start}, {u"MicroStart", Tag::MicroStart},
        {u"Finish", Tag::Finish}, {u"MicroFinish", Tag::MicroFinish},
        {u"Interval", Tag::Interval}, {u"MicroInterval", Tag::MicroInterval},
        {u"StartOfSpeed", Tag::StartOfSpeed}, {u"MicroStartOfSpeed", Tag::MicroStartOfSpeed},
        {u"EndOfSpeed", Tag::EndOfSpeed}, {u"MicroEndOfSpeed", Tag::MicroEndOfSpeed},
        {u"GateNumber", Tag::GateNumber}, {u"DSQRule", Tag::DSQRule},
        {u"SystemStart", Tag::SystemStart}, {u"StartSequence", Tag::StartSequence},
        {u"FinishSequence", Tag::FinishSequence}, {u"AssStart", Tag::AssStart},
        {u"Alt1Start", Tag::Alt1Start}, {u"Alt1Fini", Tag::Alt1Fini},
        {u"Alt1Elapsed", Tag::Alt1Elapsed}, {u"Alt2Start", Tag::Alt2Start},
        {u"Alt2Fini", Tag::Alt2Fini}, {u"Alt2Elapsed", Tag::Alt2Elapsed},
        {u"Audit", Tag::Audit}, {u"/Time", Tag::TimeClose},

        {u"S", Tag::StartGate}, {u"C", Tag::OnCourse}, {u"F", Tag::Finished},
        {u"DNF", Tag::DNF},
    };
    return tags.Find(tag);
}

constexpr bool InRange(int32_t index, int32_t low, int32_t high) { return index >= low && index <= high; }

bool IsYes(const Text& text) { return text == u"Y"; }

// Milliseconds to microseconds.
int64_t Thousandfold(int64_t value)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(value, int64_t{1000}, &product))
        throw IntegerOverflowError();
    return product;
}

void ApplySoftware(const SplitReplyType& reply, RaceState& state, ReplyEffects& effects)
{
    state.ConnectedSoftware = ParseElement(reply.ReplyFields(3)).ElementText;
    effects.captionChanged = state.IsQB();
}

void ApplyCurrentSex(const SplitReplyType& reply, RaceState& state)
{
    const int64_t sex = ParseElement(reply.ReplyFields(3)).ElementNumber;
    if (sex == 1 || sex == 2)
        state.RaceData().CurrentSex = static_cast<int32_t>(sex);
}

void ApplyHeader(const SplitReplyType& reply, RaceState& state, int sex)
{
    HeaderDataType& header = state.RaceData().SexData[sex].NonComp.Header;
    bool bracket = false;
    ParsedElement element;
    for (int i = 3; i <= reply.ReplyFieldCount; ++i) {
        ParseElement(reply.ReplyFields(i), element);
        const Tag tag = LookUpTag(element.ElementTag);
        if (tag == Tag::HeaderOpen) {
            bracket = true;
            continue;
        }
        if (tag == Tag::HeaderClose) {
            bracket = false;
            continue;
        }
        if (!bracket)
            continue;
        const Text& text = element.ElementText;
        const int64_t number = element.ElementNumber;
        switch (tag) {
        case Tag::Country: header.Country = text; break;
        case Tag::SkiAreaName: header.SkiAreaName = text; break;
        case Tag::TimingEquipment: header.TimingEquipment = text; break;
        case Tag::RaceName: header.RaceName = text; break;
        case Tag::NumIntervals: header.NumIntervals = CheckedInt32(number); break;
        case Tag::RaceDate: header.RaceDate = static_cast<double>(number); break;
        case Tag::RaceType: header.RaceType = CheckedInt32(number); break;
        case Tag::RaceLevel:
            if (!text.empty())
                header.RaceLevel = text[0];
            break;
        case Tag::RaceLocation: header.RaceLocation = text; break;
        case Tag::StartElev: header.StartElev = CheckedInt32(number); break;
        case Tag::FinishElev: header.FinishElev = CheckedInt32(number); break;
        case Tag::Weather: header.Weather = text; break;
        case Tag::Snow: header.Snow = text; break;
        case Tag::NumRuns: header.NumRuns = CheckedInt32(number); break;
        default: break;
        }
    }
}

void ApplyCompetitorField(Tag tag, const ParsedElement& element, QBCompetitorType& competitor, int& run)
{
    const Text& text = element.ElementText;
    const int64_t number = element.ElementNumber;
    const int32_t index = element.ElementIndex;
    switch (tag) {
    case Tag::Bib: competitor.Bib = Trim(text); break;
    case Tag::Name: competitor.Name = text; break;
    case Tag::StartNumber: competitor.StartNumber = text; break;
    case Tag::USSANumber: competitor.USSANumber = text; break;
    case Tag::FISNumber: competitor.FISNumber = text; break;
    case Tag::CompClass: competitor.CompClass = text; break;
    case Tag::Team: competitor.Team = text; break;
    case Tag::YearOfBirth: competitor.YearOfBirth = CheckedInt32(number); break;
    case Tag::UssaPoints:
        if (InRange(index, 1, 6))
            competitor.UssaPoints[index] = CheckedInt32(number);
        break;
    case Tag::FisPoints:
        if (InRange(index, 1, 6))
            competitor.FisPoints[index] = CheckedInt32(number);
        break;
    case Tag::Disabled: competitor.Disabled = IsYes(text); break;
    case Tag::AmountPaid:
        competitor.AmountPaid = text == u"Comp" ? CompAmountPaid : CheckedInt32(number);
        break;
    case Tag::Notes: competitor.Notes = text; break;
    case Tag::LicenceFulfilled: competitor.LicenceFulfilled = IsYes(text); break;
    case Tag::SnowSeed: competitor.SnowSeed = IsYes(text); break;
    case Tag::ClubQuota: competitor.ClubQuota = text; break;
    case Tag::HalfPPoints: competitor.HalfPPoints = CheckedInt32(number); break;
    case Tag::SlopeSPoints: competitor.SlopeSPoints = CheckedInt32(number); break;
    case Tag::BoarderXPoints: competitor.BoarderXPoints = CheckedInt32(number); break;
    case Tag::PGSPoints: competitor.PGSPoints = CheckedInt32(number); break;
    case Tag::XCPoints:
        if (InRange(index, 1, 3))
            competitor.XCPoints[index] = CheckedInt32(number);
        break;
    case Tag::XCFISPoints:
        if (InRange(index, 1, 3))
            competitor.XCFISPoints[index] = CheckedInt32(number);
        break;
    case Tag::MastersSex:
        if (!text.empty())
            competitor.MastersSex = text[0];
        break;
    case Tag::FISHalfPPoints: competitor.FISHalfPPoints = CheckedInt32(number); break;
    case Tag::FISSlopeSPoints: competitor.FISSlopeSPoints = CheckedInt32(number); break;
    case Tag::FISBoarderXPoints: competitor.FISBoarderXPoints = CheckedInt32(number); break;
    case Tag::FISPGSPoints: competitor.FISPGSPoints = CheckedInt32(number); break;
    case Tag::Distance: competitor.Distance = CheckedInt32(number); break;
    case Tag::XCSeed: competitor.XCSeed = text; break;
    case Tag::TimeOpen:
        if (InRange(index, 1, 2))
            run = index;
        break;
    case Tag::SnowboardPreQ: competitor.SnowboardPreQ = IsYes(text); break;
    case Tag::TTRGR: competitor.TTRGR = text; break;
    case Tag::TTRNationality: competitor.TTRNationality = text; break;
    case Tag::TTRSponsor: competitor.TTRSponsor = text; break;
    case Tag::TTRBirthdate: competitor.TTRBirthdate = text; break;
    case Tag::TTRID: competitor.TTRID = text; break;
    default: break;
    }
}

void ApplyRunField(Tag tag, const ParsedElement& element, TimeType& time, int& run, const Text& auditKey)
{
    const int64_t number = element.ElementNumber;
    const int32_t index = element.ElementIndex;
    switch (tag) {
    case Tag::Status: time.Status = CheckedInt32(number); break;
    case Tag::Start: time.MicroStart = Thousandfold(number); break;
    case Tag::MicroStart: time.MicroStart = number; break;
    case Tag::Finish: time.MicroFinish = Thousandfold(number); break;
    case Tag::MicroFinish: time.MicroFinish = number; break;
    case Tag::Interval:
        if (InRange(index, 1, 6))
            time.MicroInterval[index] = Thousandfold(number);
        break;
    case Tag::MicroInterval:
        if (InRange(index, 1, 6))
            time.MicroInterval[index] = number;
        break;
    case Tag::StartOfSpeed:
        if (InRange(index, 1, 3))
            time.MicroStartOfSpeed[index] = Thousandfold(number);
        break;
    case Tag::MicroStartOfSpeed:
        if (InRange(index, 1, 3))
            time.MicroStartOfSpeed[index] = number;
        break;
    case Tag::EndOfSpeed:
        if (InRange(index, 1, 3))
            time.MicroEndOfSpeed[index] = Thousandfold(number);
        break;
    case Tag::MicroEndOfSpeed:
        if (InRange(index, 1, 3))
            time.MicroEndOfSpeed[index] = number;
        break;
    case Tag::GateNumber: time.GateNumber = CheckedInt32(number); break;
    case Tag::DSQRule: time.DSQRule = element.ElementText; break;
    case Tag::SystemStart: time.SystemStart = CheckedInt32(number); break;
    case Tag::StartSequence: time.StartSequence = CheckedInt32(number); break;
    case Tag::FinishSequence: time.FinishSequence = CheckedInt32(number); break;
    case Tag::AssStart: time.AssStart = CheckedInt32(number); break;
    case Tag::Alt1Start: time.Alt1Start = number; break;
    case Tag::Alt1Fini: time.Alt1Fini = number; break;
    case Tag::Alt1Elapsed: time.Alt1Elapsed = number; break;
    case Tag::Alt2Start: time.Alt2Start = number; break;
    case Tag::Alt2Fini: time.Alt2Fini = number; break;
    case Tag::Alt2Elapsed: time.Alt2Elapsed = number; break;
    case Tag::Audit:
        if (InRange(index, 1, 20))
            time.Audit[index] = UnscrambleAuditText(index, element.ElementText, auditKey);
        break;
    case Tag::TimeClose: run = 0; break;
    default: break;
    }
}

void ApplyCompetitors(const SplitReplyType& reply, RaceState& state)
{
    // Nothing in the message can change the identity, so one look is enough.
    if (!state.IsQB())
        return;
    QBRaceType& race = state.RaceData();
    int32_t compID = 0;
    QBCompetitorType* competitor = nullptr; // the selected slot; none while null
    int run = 0;
    ParsedElement element;
    for (int i = 3; i <= reply.ReplyFieldCount; ++i) {
        ParseElement(reply.ReplyFields(i), element);
        const Tag tag = LookUpTag(element.ElementTag);
        if (tag == Tag::CompID) {
            compID = CheckedInt32(element.ElementNumber);
            continue;
        }
        if (tag == Tag::Sex && compID != 0) {
            const int sex = element.ElementText == u"F" ? 2 : 1;
            const int slot = FindOrAddCompetitor(race, sex, compID);
            competitor = nullptr;
            if (slot != 0) {
                ClearCompetitor(race, sex, slot);
                competitor = &race.SexData[sex].Competitors[slot];
                competitor->CompID = compID;
            }
            continue;
        }
        if (!competitor)
            continue;
        if (IsCompetitorTag(tag))
            ApplyCompetitorField(tag, element, *competitor, run);
        else if ((run == 1 || run == 2) && IsRunTag(tag))
            ApplyRunField(tag, element, competitor->Time[run], run, state.AuditKey);
    }
}

void ApplyDeleteComp(const SplitReplyType& reply, RaceState& state)
{
    if (!state.IsQB())
        return;
    DeleteCompetitor(state.RaceData(), TextToInt32(Copy(reply.ReplyFields(2), 11, 99)));
}

// The line of TimingLines an on-course element fills; 0 for none.
int TimingLineOf(Tag tag, int32_t index)
{
    switch (tag) {
    case Tag::StartGate: return 1;
    case Tag::OnCourse:
        switch (index) {
        case 1: return 2;
        case 3: return 3;
        case 5: return 4;
        case 7: return 5;
        default: return 0;
        }
    case Tag::Finished: return InRange(index, 1, 3) ? 5 + index : 0;
    default: return 0;
    }
}

void ApplyCourse(const SplitReplyType& reply, RaceState& state, ReplyEffects& effects)
{
    state.DNFBib.clear();
    ParsedElement element;
    for (int i = 3; i <= reply.ReplyFieldCount; ++i) {
        ParseElement(reply.ReplyFields(i), element);
        const Tag tag = LookUpTag(element.ElementTag);
        if (tag == Tag::DNF) {
            state.DNFBib = element.ElementText;
            continue;
        }
        if (const int line = TimingLineOf(tag, element.ElementIndex))
            StoreTimingLine(state.TimingLines, line, element.ElementText);
    }
    effects.courseChanged = true;
}

bool BeginsWith(const Text& text, std::u16string_view prefix)
{
    return std::u16string_view(text).substr(0, prefix.size()) == prefix;
}

} // namespace

Text ConnectedCaption(const Text& address)
{
    Text caption = u"Skarvin Glidepane     Version ";
    caption += ProgramVersion;
    caption += u" rev ";
    caption += ProgramRevision;
    caption += u"     connected to Quenby Software on ";
    caption += address;
    return caption;
}

ReplyEffects ProcessReply(const SplitReplyType& reply, RaceState& state)
{
    ReplyEffects effects;
    if (reply.ReplyFieldCount < 2)
        return effects;
    const Text& type = reply.ReplyFields(2);
    if (type == u"Software") {
        ApplySoftware(reply, state, effects);
    } else if (type == u"ClearRace") {
        if (state.IsQB()) {
            ResetRaceData(state.RaceData());
            state.RaceData().CurrentSex = 1;
        }
    } else if (type == u"CurrentSex") {
        ApplyCurrentSex(reply, state);
    } else if (type == u"Header1") {
        ApplyHeader(reply, state, 1);
    } else if (type == u"Header2") {
        ApplyHeader(reply, state, 2);
    } else if (type == u"<Comp>") {
        ApplyCompetitors(reply, state);
    } else if (BeginsWith(type, u"DeleteComp")) {
        ApplyDeleteComp(reply, state);
    } else if (type == u"SCourse") {
        ApplyCourse(reply, state, effects);
    }
    return effects;
}
