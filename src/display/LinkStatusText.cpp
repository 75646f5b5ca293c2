#include "display/LinkStatusText.h"

namespace {

Text AgeText(int seconds)
{
    if (seconds < 60)
        return DecimalText(seconds) + u" s";
    if (seconds < 3600)
        return DecimalText(seconds / 60) + u" min " + DecimalText(seconds % 60) + u" s";
    return DecimalText(seconds / 3600) + u" h " + DecimalText(seconds / 60 % 60) + u" min";
}

Text RetryText(const LinkStatus& status)
{
    const Text attempt = u"(attempt " + DecimalText(status.Attempt) + u")";
    if (status.SecondsToRetry > 0)
        return u"Reconnecting in " + DecimalText(status.SecondsToRetry) + u" s " + attempt;
    return u"Reconnecting " + attempt + u"...";
}

Text LostText(const LinkStatus& status)
{
    const Text at = u"Connection lost at " + TimeOfDayText(status.Since);
    if (status.Reason.empty())
        return at + u"."; // given up by hand, with no error to tell
    return at + u": " + OneLineErrorText(status.Reason);
}

} // namespace

Text OneLineErrorText(const Text& error)
{
    Text line;
    line.reserve(error.size() + 1);
    for (size_t i = 0; i < error.size(); ++i) {
        const char16_t c = error[i];
        if (c == u'\r' && i + 1 < error.size() && error[i + 1] == u'\n')
            continue; // CR LF is one break
        line += (c == u'\r' || c == u'\n') ? u' ' : c;
    }
    if (!line.empty() && line.back() != u'.')
        line += u'.';
    return line;
}

Text NoAnswerText(const TimeOfDay& since)
{
    return u"No answer from the timing program since " + TimeOfDayText(since);
}

Text LinkBannerText(const LinkStatus& status)
{
    switch (status.State) {
    case LinkState::Live:
        return Text();
    case LinkState::NoAnswer:
        return NoAnswerText(status.Since) + u" (data " + AgeText(status.AgeSeconds) + u" old).";
    case LinkState::Lost:
        return LostText(status) + u" Showing the last data received.";
    case LinkState::Reconnecting:
        return LostText(status) + u" " + RetryText(status)
            + (status.SecondsToRetry > 0 ? u"." : u"") + u" Showing the last data received.";
    }
    return Text();
}

Text LinkCornerText(const LinkStatus& status)
{
    switch (status.State) {
    case LinkState::Live:
        return u"Live";
    case LinkState::NoAnswer:
        return u"No answer since " + TimeOfDayText(status.Since);
    case LinkState::Lost:
        return u"Lost at " + TimeOfDayText(status.Since);
    case LinkState::Reconnecting:
        return RetryText(status);
    }
    return Text();
}

Text LinkCaption(const Text& caption, const LinkStatus& status)
{
    if (status.State != LinkState::Lost && status.State != LinkState::Reconnecting)
        return caption;
    static const Text Connected = u"connected to ";
    const size_t at = caption.find(Connected);
    if (at == Text::npos)
        return caption;
    Text changed = caption;
    changed.replace(at, Connected.size(), u"disconnected from ");
    return changed;
}
