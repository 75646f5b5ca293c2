/*
 * Applies one split reply to the race state. Field 2 names the message type and picks one handler;
 * except for a deletion, which carries its number in that same field, handlers read their elements
 * from field 3 on. Element tags are looked up in a table whose row says what kind of element it is
 * and which indexes it accepts, and unknown tags are skipped. Clearing the race and changing
 * competitors happen only while the state's IsQB holds, whereas headers, the current sex and the
 * course are applied regardless. Refused values collect in the returned ReplyEffects.
 */
#include "stream/MessageProcessor.h"

#include <string_view>

#include "base/Errors.h"
#include "base/Translatable.h"
#include "race/Conversions.h"
#include "stream/MessageElements.h"
#include "stream/NumberReaders.h"

namespace {

// Runs one store; a value it refuses is left out and the first refusal kept.
template <class Store>
void StoreOrReject(ReplyEffects& effects, Store&& store)
{
    try {
        store();
    } catch (const GlidepaneError&) {
        // Only the first refusal is kept, and current_exception has to be taken inside the
        // handler. Exceptions not derived from GlidepaneError pass through to the caller.
        if (!effects.rejected)
            effects.rejected = std::current_exception();
    }
}

void ApplySoftware(const SplitReplyType& reply, RaceState& state, ReplyEffects& effects)
{
    // ElementText is only a view into the reply's copy of the line, so the name is copied into a
    // Text of its own.
    state.ConnectedSoftware = Text(ParseElement(reply.Field(3)).ElementText);
    effects.captionChanged = state.IsQB();
}

void ApplyCurrentSex(const SplitReplyType& reply, RaceState& state)
{
    const int64_t sex = ParseElement(reply.Field(3)).ElementNumber();
    // Text that is no number reads as 0 and so leaves the current sex as it was.
    if (sex == 1 || sex == 2)
        state.RaceData().CurrentSex = static_cast<int32_t>(sex);
}

void ApplyHeader(const SplitReplyType& reply, RaceState& state, int sex, ReplyEffects& effects)
{
    HeaderDataType& header = state.RaceData().SexData[sex].NonComp.Header;
    // Header elements count only between the opening and closing tags. Fields the message does not
    // carry keep their earlier values, as nothing is cleared first.
    bool bracket = false;
    ParsedElement element;
    for (int i = 3; i <= reply.ReplyFieldCount; ++i) {
        reply.Element(i, element);
        const MessageElement* row = FindMessageElement(element.ElementTag);
        if (!row)
            continue;
        switch (row->kind) {
        case ElementKind::HeaderOpen: bracket = true; break;
        case ElementKind::HeaderClose: bracket = false; break;
        case ElementKind::Header:
            if (bracket)
                StoreOrReject(effects, [&] { ReadElement(*row, element, header); });
            break;
        default: break;
        }
    }
}

void ApplyCompetitors(const SplitReplyType& reply, RaceState& state, ReplyEffects& effects)
{
    // Nothing in the message can change the identity, so one look is enough.
    if (!state.IsQB())
        return;
    QBRaceType& race = state.RaceData();
    int32_t compID = 0;
    QBCompetitorType* competitor = nullptr; // the selected slot; none while null
    int run = 0; // the run block open, 0 for none; it outlives a new selection
    ParsedElement element;
    for (int i = 3; i <= reply.ReplyFieldCount; ++i) {
        reply.Element(i, element);
        const MessageElement* row = FindMessageElement(element.ElementTag);
        if (!row)
            continue;
        if (row->kind == ElementKind::CompID) {
            try {
                // The element is read as 64 bits and then narrowed: 3000000000 exceeds 2147483647
                // and throws here. A CompID alone selects nothing; the slot is looked up when Sex
                // arrives, since it needs both.
                compID = CheckedInt32(element.ElementNumber());
            } catch (const RangeCheckError&) {
                // A CompID that does not fit names no competitor: its record,
                // up to the next CompID, is left out.
                compID = 0;
                competitor = nullptr;
                if (!effects.rejected)
                    effects.rejected = std::current_exception();
            }
            continue;
        }
        if (row->kind == ElementKind::Sex && compID != 0) {
            // Any text other than "F" counts as sex 1.
            const int sex = element.ElementText == u"F" ? 2 : 1;
            const int slot = FindOrAddCompetitor(race, sex, compID);
            // Dropped before the slot is tested, so that without a free slot the elements that
            // follow are skipped instead of overwriting the previous competitor.
            competitor = nullptr;
            if (slot != 0) {
                // The record is emptied because senders leave out empty and zero fields; old
                // values would otherwise survive. CompID is set afterwards, since clearing comes
                // first.
                ClearCompetitor(race, sex, slot);
                competitor = &race.SexData[sex].Competitors[slot];
                competitor->CompID = compID;
            }
            continue;
        }
        if (!competitor)
            continue;
        switch (row->kind) {
        case ElementKind::Competitor:
            StoreOrReject(effects, [&] { ReadElement(*row, element, *competitor); });
            break;
        case ElementKind::RunOpen:
            if (row->indexes.Accepts(element.ElementIndex))
                run = element.ElementIndex;
            break;
        case ElementKind::Run:
            if (run != 0)
                StoreOrReject(effects, [&] { ReadElement(*row, element, competitor->Time[run], state.AuditKey); });
            break;
        case ElementKind::RunClose: run = 0; break;
        default: break;
        }
    }
}

void ApplyDeleteComp(const SplitReplyType& reply, RaceState& state, ReplyEffects& effects)
{
    // The caller has matched the ten characters of "DeleteComp", so substr(10) cannot throw.
    // "DeleteComp12" yields 12. The conversion runs inside the store, so its range errors are
    // recorded too.
    if (!state.IsQB())
        return;
    // Characters 11 and on (from 1), as the classic Copy cuts them.
    StoreOrReject(effects,
                  [&] { DeleteCompetitor(state.RaceData(), TextToInt32(reply.Field(2).substr(10, 99))); });
}

// The line of TimingLines a course element fills; 0 for none.
int TimingLineOf(const MessageElement& row, int32_t index)
{
    // std::get throws unless the row holds a CourseLine, so callers check for the TimingLine kind
    // first.
    const int first = std::get<CourseLine>(row.field).first;
    if (!row.indexes.Indexed())
        return first;
    return row.indexes.Accepts(index) ? first + row.indexes.Ordinal(index) : 0;
}

void ApplyCourse(const SplitReplyType& reply, RaceState& state, ReplyEffects& effects)
{
    // Cleared up front, so a message without a DNF element empties the bib, while timing lines it
    // leaves out stay.
    state.DNFBib.clear();
    ParsedElement element;
    for (int i = 3; i <= reply.ReplyFieldCount; ++i) {
        reply.Element(i, element);
        const MessageElement* row = FindMessageElement(element.ElementTag);
        if (!row)
            continue;
        if (row->kind == ElementKind::DNF) {
            state.DNFBib.assign(element.ElementText);
        } else if (row->kind == ElementKind::TimingLine) {
            if (const int line = TimingLineOf(*row, element.ElementIndex))
                StoreTimingLine(state.TimingLines, line, element.ElementText);
        }
    }
    effects.courseChanged = true;
}

bool BeginsWith(std::u16string_view text, std::u16string_view prefix)
{
    // substr shortens to what is there, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

ReplyEffects ProcessReply(const SplitReplyType& reply, RaceState& state)
{
    ReplyEffects effects;
    if (reply.ReplyFieldCount < 2)
        return effects;
    const std::u16string_view type = reply.Field(2);
    if (type == u"Software") {
        ApplySoftware(reply, state, effects);
    } else if (type == u"ClearRace") {
        if (state.IsQB()) {
            // Reset comes first, so the current sex set next is what remains.
            ResetRaceData(state.RaceData());
            state.RaceData().CurrentSex = 1;
        }
    } else if (type == u"CurrentSex") {
        ApplyCurrentSex(reply, state);
    } else if (type == u"Header1") {
        ApplyHeader(reply, state, 1, effects);
    } else if (type == u"Header2") {
        ApplyHeader(reply, state, 2, effects);
    } else if (type == u"<Comp>") {
        ApplyCompetitors(reply, state, effects);
    } else if (BeginsWith(type, u"DeleteComp")) {
        ApplyDeleteComp(reply, state, effects);
    } else if (type == u"SCourse") {
        ApplyCourse(reply, state, effects);
    }
    return effects;
}
