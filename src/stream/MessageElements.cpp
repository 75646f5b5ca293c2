#include "stream/MessageElements.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/Errors.h"
#include "race/Conversions.h"
#include "stream/NumberReaders.h"

namespace {

namespace rows {
using enum ElementKind;
using enum ValueForm;
using H = HeaderDataType;
using C = QBCompetitorType;
using T = TimeType;

// The writer sends a record's fields in this order. Two rows that fill one
// field are two ways of sending it: the writer takes the first that carries
// the value exactly (whole milliseconds as Start, the rest as MicroStart).
constexpr MessageElement Elements[] = {
    {u"Header", HeaderOpen},
    {u"Country", Header, Verbatim, &H::Country},
    {u"SkiAreaName", Header, Verbatim, &H::SkiAreaName},
    {u"TimingEquipment", Header, Verbatim, &H::TimingEquipment},
    {u"RaceName", Header, Verbatim, &H::RaceName},
    {u"NumIntervals", Header, Int32, &H::NumIntervals},
    {u"RaceDate", Header, DayNumber, &H::RaceDate},
    {u"RaceType", Header, Int32, &H::RaceType},
    {u"RaceLevel", Header, FirstChar, &H::RaceLevel},
    {u"RaceLocation", Header, Verbatim, &H::RaceLocation},
    {u"StartElev", Header, Int32, &H::StartElev},
    {u"FinishElev", Header, Int32, &H::FinishElev},
    {u"Weather", Header, Verbatim, &H::Weather},
    {u"Snow", Header, Verbatim, &H::Snow},
    {u"NumRuns", Header, Int32, &H::NumRuns},
    {u"/Header", HeaderClose},

    {u"CompID", CompID, Int32, &C::CompID},
    {u"Sex", Sex},
    {u"Bib", Competitor, Trimmed, &C::Bib, {}, true},
    {u"StartNumber", Competitor, Verbatim, &C::StartNumber, {}, true},
    {u"Name", Competitor, Verbatim, &C::Name},
    {u"USSANumber", Competitor, Verbatim, &C::USSANumber},
    {u"FISNumber", Competitor, Verbatim, &C::FISNumber},
    {u"CompClass", Competitor, Verbatim, &C::CompClass},
    {u"Team", Competitor, Verbatim, &C::Team},
    {u"YearOfBirth", Competitor, Int32, &C::YearOfBirth},
    {u"UssaPoints", Competitor, Int32, &C::UssaPoints, {1, 6}},
    {u"FisPoints", Competitor, Int32, &C::FisPoints, {1, 6}},
    {u"Disabled", Competitor, YesFlag, &C::Disabled},
    {u"AmountPaid", Competitor, AmountPaid, &C::AmountPaid},
    {u"Notes", Competitor, Verbatim, &C::Notes},
    {u"LicenceFulfilled", Competitor, YesFlag, &C::LicenceFulfilled},
    {u"SnowSeed", Competitor, YesFlag, &C::SnowSeed},
    {u"ClubQuota", Competitor, Verbatim, &C::ClubQuota},
    {u"HalfPPoints", Competitor, Int32, &C::HalfPPoints},
    {u"SlopeSPoints", Competitor, Int32, &C::SlopeSPoints},
    {u"BoarderXPoints", Competitor, Int32, &C::BoarderXPoints},
    {u"PGSPoints", Competitor, Int32, &C::PGSPoints},
    {u"XCPoints", Competitor, Int32, &C::XCPoints, {1, 3}},
    {u"XCFISPoints", Competitor, Int32, &C::XCFISPoints, {1, 3}},
    {u"MastersSex", Competitor, FirstChar, &C::MastersSex},
    {u"FISHalfPPoints", Competitor, Int32, &C::FISHalfPPoints},
    {u"FISSlopeSPoints", Competitor, Int32, &C::FISSlopeSPoints},
    {u"FISBoarderXPoints", Competitor, Int32, &C::FISBoarderXPoints},
    {u"FISPGSPoints", Competitor, Int32, &C::FISPGSPoints},
    {u"Distance", Competitor, Int32, &C::Distance},
    {u"XCSeed", Competitor, Verbatim, &C::XCSeed},
    {u"SnowboardPreQ", Competitor, YesFlag, &C::SnowboardPreQ},
    {u"TTRGR", Competitor, Verbatim, &C::TTRGR},
    {u"TTRNationality", Competitor, Verbatim, &C::TTRNationality},
    {u"TTRSponsor", Competitor, Verbatim, &C::TTRSponsor},
    {u"TTRBirthdate", Competitor, Verbatim, &C::TTRBirthdate},
    {u"TTRID", Competitor, Verbatim, &C::TTRID},

    {u"Time", RunOpen, None, {}, {1, 2}},
    {u"Status", Run, Int32, &T::Status},
    {u"Start", Run, Milliseconds, &T::MicroStart},
    {u"MicroStart", Run, Int64, &T::MicroStart},
    {u"Finish", Run, Milliseconds, &T::MicroFinish},
    {u"MicroFinish", Run, Int64, &T::MicroFinish},
    {u"Interval", Run, Milliseconds, &T::MicroInterval, {1, 6}},
    {u"MicroInterval", Run, Int64, &T::MicroInterval, {1, 6}},
    {u"StartOfSpeed", Run, Milliseconds, &T::MicroStartOfSpeed, {1, 3}},
    {u"MicroStartOfSpeed", Run, Int64, &T::MicroStartOfSpeed, {1, 3}},
    {u"EndOfSpeed", Run, Milliseconds, &T::MicroEndOfSpeed, {1, 3}},
    {u"MicroEndOfSpeed", Run, Int64, &T::MicroEndOfSpeed, {1, 3}},
    {u"GateNumber", Run, Int32, &T::GateNumber},
    {u"DSQRule", Run, Verbatim, &T::DSQRule},
    {u"SystemStart", Run, Int32, &T::SystemStart},
    {u"StartSequence", Run, Int32, &T::StartSequence},
    {u"FinishSequence", Run, Int32, &T::FinishSequence},
    {u"AssStart", Run, Int32, &T::AssStart},
    {u"Alt1Start", Run, Int64, &T::Alt1Start},
    {u"Alt1Fini", Run, Int64, &T::Alt1Fini},
    {u"Alt1Elapsed", Run, Int64, &T::Alt1Elapsed},
    {u"Alt2Start", Run, Int64, &T::Alt2Start},
    {u"Alt2Fini", Run, Int64, &T::Alt2Fini},
    {u"Alt2Elapsed", Run, Int64, &T::Alt2Elapsed},
    {u"Audit", Run, Audit, &T::Audit, {1, 20}},
    {u"/Time", RunClose},

    // S takes any index; C1, C3, C5, C7 and F1 to F3 name the lines after it.
    {u"S", TimingLine, Verbatim, CourseLine{1}},
    {u"C", TimingLine, Verbatim, CourseLine{2}, {1, 7, 2}},
    {u"F", TimingLine, Verbatim, CourseLine{6}, {1, 3}},
    {u"DNF", DNF, Verbatim},
};

} // namespace rows

// What a row must be for the processor and the writer to handle it; a row
// that is not fails to compile instead of being dropped at run time.

template <class Value>
struct FieldShape {
    using Item = Value;
    static constexpr int Count = 0; // not indexed
};
template <class Value, int N>
struct FieldShape<Array1<Value, N>> {
    using Item = Value;
    static constexpr int Count = N;
};

template <class Item>
constexpr bool FormFits(ValueForm form)
{
    switch (form) {
    case ValueForm::Verbatim:
    case ValueForm::Trimmed:
    case ValueForm::Audit: return std::is_same_v<Item, Text>;
    case ValueForm::FirstChar: return std::is_same_v<Item, char16_t>;
    case ValueForm::YesFlag: return std::is_same_v<Item, bool>;
    case ValueForm::Int32:
    case ValueForm::AmountPaid: return std::is_same_v<Item, int32_t>;
    case ValueForm::Int64:
    case ValueForm::Milliseconds: return std::is_same_v<Item, int64_t>;
    case ValueForm::DayNumber: return std::is_same_v<Item, double>;
    case ValueForm::None: return false;
    }
    return false;
}

template <class Record>
constexpr bool KindFits(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Header: return std::is_same_v<Record, HeaderDataType>;
    case ElementKind::CompID:
    case ElementKind::Competitor: return std::is_same_v<Record, QBCompetitorType>;
    case ElementKind::Run: return std::is_same_v<Record, TimeType>;
    default: return false;
    }
}

constexpr bool IndexesWithin(const ElementIndexes& indexes, int count)
{
    return indexes.low >= 1 && indexes.high <= count && indexes.low <= indexes.high && indexes.step >= 1;
}

constexpr bool FieldFits(const MessageElement& row)
{
    return std::visit(
        [&](auto field) {
            using Field = decltype(field);
            if constexpr (std::is_same_v<Field, std::monostate>) {
                switch (row.kind) {
                case ElementKind::RunOpen: return IndexesWithin(row.indexes, Array1<TimeType, 2>::High);
                case ElementKind::HeaderOpen:
                case ElementKind::HeaderClose:
                case ElementKind::Sex:
                case ElementKind::RunClose:
                case ElementKind::DNF: return !row.indexes.Indexed();
                default: return false;
                }
            } else if constexpr (std::is_same_v<Field, CourseLine>) {
                const int last = field.first + (row.indexes.Indexed() ? row.indexes.Ordinal(row.indexes.high) : 0);
                return row.kind == ElementKind::TimingLine && field.first >= 1 && last <= TimingLinesType::High
                    && (!row.indexes.Indexed() || IndexesWithin(row.indexes, row.indexes.high));
            } else {
                using Shape = FieldShape<typename MemberOf<Field>::ValueType>;
                const bool indexesFit = Shape::Count == 0 ? !row.indexes.Indexed() : IndexesWithin(row.indexes, Shape::Count);
                return KindFits<typename MemberOf<Field>::RecordType>(row.kind)
                    && FormFits<typename Shape::Item>(row.form) && indexesFit
                    && (row.form != ValueForm::Audit || row.kind == ElementKind::Run);
            }
        },
        row.field);
}

// Index digits at the end of a tag are taken off before the lookup, so a
// name cannot end in one.
constexpr bool NameFits(std::u16string_view name)
{
    return !name.empty() && !(name.back() >= u'0' && name.back() <= u'9');
}

// Rows that fill one field are the ways of sending it, tried in order: all
// but the last may decline a value (milliseconds decline a fraction), the
// last sends any, and all take the same indexes.
constexpr bool SharedFieldFits(const MessageElement& earlier, const MessageElement& later)
{
    return earlier.kind == later.kind && earlier.form == ValueForm::Milliseconds
        && later.form != ValueForm::Milliseconds && earlier.indexes.low == later.indexes.low
        && earlier.indexes.high == later.indexes.high && earlier.indexes.step == later.indexes.step;
}

constexpr bool EveryRowFits()
{
    const auto& elements = rows::Elements;
    for (size_t i = 0; i < std::size(elements); ++i) {
        const MessageElement& row = elements[i];
        if (!NameFits(row.name) || !FieldFits(row))
            return false;
        int sharing = 0;
        for (size_t j = 0; j < std::size(elements); ++j) {
            const MessageElement& other = elements[j];
            if (j < i && other.name == row.name)
                return false;
            if (j == i || std::holds_alternative<std::monostate>(row.field) || !(other.field == row.field))
                continue;
            if (!(j < i ? SharedFieldFits(other, row) : SharedFieldFits(row, other)))
                return false;
            ++sharing;
        }
        if (sharing > 1)
            return false;
        if (row.form == ValueForm::Milliseconds && sharing == 0)
            return false;
    }
    return true;
}

static_assert(EveryRowFits(), "a message element row names a tag twice or does not fit its field");

// A small open-addressing table, spread so that every tag has a slot of its
// own: a lookup reads the name once into a key, hashes it and compares it
// with one row's key. The table is laid out when the program compiles, so a
// lookup finds it ready, with its spread a constant of the code.
namespace tags {

constexpr size_t RowCount = std::size(rows::Elements);
constexpr size_t Size = 1024;
constexpr size_t Mask = Size - 1;
// A slot holds a row's place in the table plus one, 0 when empty.
static_assert(RowCount < 255);

// The length and the first and last eight characters: the whole name up to
// 16 characters, read four at a time and in place.
struct Key {
    uint64_t words[4] = {};
    uint64_t length = 0;

    constexpr bool operator==(const Key& other) const
    {
        // One test for the whole key rather than one per word.
        return ((words[0] ^ other.words[0]) | (words[1] ^ other.words[1]) | (words[2] ^ other.words[2])
                   | (words[3] ^ other.words[3]) | (length ^ other.length))
            == 0;
    }
};

// Characters at .. at + 3, the first in the lowest bits.
constexpr uint64_t Word(std::u16string_view text, size_t at)
{
    if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
        uint64_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value |= uint64_t{text[at + i]} << (16 * i);
        return value;
    }
    uint64_t value = 0;
    std::memcpy(&value, text.data() + at, sizeof value);
    return value;
}

constexpr Key KeyOf(std::u16string_view name)
{
    Key key;
    const size_t n = name.size();
    key.length = n;
    if (n >= 4) {
        key.words[0] = Word(name, 0);
        key.words[1] = Word(name, n - 4);
        if (n >= 8) {
            key.words[2] = Word(name, 4);
            key.words[3] = Word(name, n - 8);
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            key.words[0] |= uint64_t{name[i]} << (16 * i);
    }
    return key;
}

// The first and last four characters (a shorter name whole) and the length:
// all a lookup reads before it finds its one candidate row. spread is odd.
constexpr size_t Hash(uint64_t first, uint64_t last, uint64_t length, uint64_t spread)
{
    // The length goes through a multiplier too: two tags may share their
    // first and last four characters (MicroStartOfSpeed, MicroEndOfSpeed).
    const uint64_t h = first * 0x9E3779B97F4A7C15u + (last ^ length) * 0xC2B2AE3D27D4EB4Fu;
    return static_cast<size_t>((h * spread) >> 54) & Mask;
}

constexpr auto Keys = [] {
    std::array<Key, RowCount> keys{};
    for (size_t row = 0; row < RowCount; ++row)
        keys[row] = KeyOf(rows::Elements[row].name);
    return keys;
}();

constexpr size_t HomeOf(size_t row, uint64_t spread)
{
    const Key& key = Keys[row];
    return Hash(key.words[0], key.words[1], key.length, spread);
}

// How many tags find their own slot taken with spread.
constexpr size_t Crowding(uint64_t spread)
{
    std::array<uint64_t, Size / 64> taken{};
    size_t crowded = 0;
    for (size_t row = 0; row < RowCount; ++row) {
        const size_t i = HomeOf(row, spread);
        const uint64_t bit = uint64_t{1} << (i % 64);
        if (taken[i / 64] & bit)
            ++crowded;
        taken[i / 64] |= bit;
    }
    return crowded;
}

// The first spread that gives each tag its own slot; without one, the least
// crowded, which probing still serves.
constexpr uint64_t Spread = [] {
    size_t fewest = SIZE_MAX;
    uint64_t best = 1;
    for (uint64_t spread = 1; spread < 8192 && fewest > 0; spread += 2) {
        const size_t crowded = Crowding(spread);
        if (crowded < fewest) {
            fewest = crowded;
            best = spread;
        }
    }
    return best;
}();

// With every tag in its own slot, a name is either the row in the slot its
// hash gives or no row at all.
constexpr bool EveryTagAtHome = Crowding(Spread) == 0;

constexpr auto Slots = [] {
    std::array<uint8_t, Size> slots{};
    for (size_t row = 0; row < RowCount; ++row) {
        size_t i = HomeOf(row, Spread);
        while (slots[i] != 0)
            i = (i + 1) & Mask;
        slots[i] = static_cast<uint8_t>(row + 1);
    }
    return slots;
}();

// Whether name, whose first and last four characters and length match the
// row's, is the row's name: the middle is read only for a longer one.
bool RestMatches(size_t row, std::u16string_view name)
{
    const size_t n = name.size();
    if (n <= 8)
        return true;
    if (n <= 16)
        return ((Keys[row].words[2] ^ Word(name, 4)) | (Keys[row].words[3] ^ Word(name, n - 8))) == 0;
    return rows::Elements[row].name == name;
}

const MessageElement* Find(std::u16string_view name)
{
    const size_t n = name.size();
    uint64_t first = 0;
    uint64_t last = 0;
    if (n >= 4) {
        first = Word(name, 0);
        last = Word(name, n - 4);
    } else {
        for (size_t i = 0; i < n; ++i)
            first |= uint64_t{name[i]} << (16 * i);
    }
    for (size_t i = Hash(first, last, n, Spread);; i = (i + 1) & Mask) {
        const uint8_t slot = Slots[i];
        if (slot == 0)
            return nullptr;
        const size_t row = slot - 1u;
        const Key& key = Keys[row];
        if (((key.words[0] ^ first) | (key.words[1] ^ last) | (key.length ^ n)) == 0 && RestMatches(row, name))
            return &rows::Elements[row];
        if constexpr (EveryTagAtHome)
            return nullptr;
    }
}

} // namespace tags

// Milliseconds to microseconds.
int64_t Thousandfold(int64_t value)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(value, int64_t{1000}, &product))
        throw IntegerOverflowError();
    return product;
}

// The records an element may fill; a reader ignores a row whose record is not given.
struct ReadTarget {
    HeaderDataType* header = nullptr;
    QBCompetitorType* competitor = nullptr;
    TimeType* time = nullptr;
    const Text* auditKey = nullptr;
};

template <class Record>
Record* RecordIn(const ReadTarget& target)
{
    if constexpr (std::is_same_v<Record, HeaderDataType>)
        return target.header;
    else if constexpr (std::is_same_v<Record, QBCompetitorType>)
        return target.competitor;
    else
        return target.time;
}

// The text without blanks at both ends, in place.
std::u16string_view TrimmedView(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Texts are assigned in place, reusing the field's buffer; numbers are read
// only here, for the forms that hold one.
template <ValueForm Form, class Value>
void Store(const ParsedElement& element, Value& field, const ReadTarget& target)
{
    const std::u16string_view text = element.ElementText;
    if constexpr (Form == ValueForm::Verbatim)
        field.assign(text);
    else if constexpr (Form == ValueForm::Trimmed)
        field.assign(TrimmedView(text));
    else if constexpr (Form == ValueForm::Audit)
        UnscrambleAuditText(element.ElementIndex, text, *target.auditKey, field);
    else if constexpr (Form == ValueForm::FirstChar) {
        if (!text.empty())
            field = text[0];
    } else if constexpr (Form == ValueForm::YesFlag)
        field = text == u"Y";
    else if constexpr (Form == ValueForm::Int32)
        field = CheckedInt32(TextToInt64(text));
    else if constexpr (Form == ValueForm::AmountPaid)
        field = text == u"Comp" ? CompAmountPaid : CheckedInt32(TextToInt64(text));
    else if constexpr (Form == ValueForm::Int64)
        field = TextToInt64(text);
    else if constexpr (Form == ValueForm::Milliseconds)
        field = Thousandfold(TextToInt64(text));
    else if constexpr (Form == ValueForm::DayNumber)
        field = static_cast<double>(TextToInt64(text));
}

// The reader of row I, made from the row itself: its field and form are
// known here, so an element costs one call and no dispatch on either.
template <size_t I>
void ReadRow(const ParsedElement& element, const ReadTarget& target)
{
    constexpr const MessageElement& row = rows::Elements[I];
    using Member = std::variant_alternative_t<row.field.index(), RecordField>;
    if constexpr (std::is_member_object_pointer_v<Member>) {
        constexpr Member member = std::get<row.field.index()>(row.field);
        auto* record = RecordIn<typename MemberOf<Member>::RecordType>(target);
        if (!record)
            return;
        auto& field = record->*member;
        if constexpr (row.numberText)
            (void)TextToInt32(element.ElementText);
        if constexpr (FieldShape<typename MemberOf<Member>::ValueType>::Count > 0) {
            if (row.indexes.Accepts(element.ElementIndex))
                Store<row.form>(element, field[element.ElementIndex], target);
        } else {
            Store<row.form>(element, field, target);
        }
    }
}

using Reader = void (*)(const ParsedElement&, const ReadTarget&);

constexpr auto Readers = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<Reader, sizeof...(I)>{&ReadRow<I>...};
}(std::make_index_sequence<std::size(rows::Elements)>{});

void Read(const MessageElement& row, const ParsedElement& element, const ReadTarget& target)
{
    Readers[static_cast<size_t>(&row - rows::Elements)](element, target);
}

} // namespace

std::span<const MessageElement> MessageElementTable() { return rows::Elements; }

const MessageElement* FindMessageElement(std::u16string_view tag)
{
    return tags::Find(tag);
}

void ReadElement(const MessageElement& row, const ParsedElement& element, HeaderDataType& header)
{
    Read(row, element, {.header = &header});
}

void ReadElement(const MessageElement& row, const ParsedElement& element, QBCompetitorType& competitor)
{
    Read(row, element, {.competitor = &competitor});
}

void ReadElement(const MessageElement& row, const ParsedElement& element, TimeType& time, const Text& auditKey)
{
    Read(row, element, {.time = &time, .auditKey = &auditKey});
}
