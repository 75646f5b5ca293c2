/*
 * Fills a template in a single pass, so a "%1" inside an inserted value is not replaced again.
 */
#include "base/Translatable.h"

#include <vector>

Text FillTemplate(const Text& pattern, std::initializer_list<Text> values)
{
    const std::vector<Text> filled(values);
    Text text;
    text.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            const auto at = static_cast<size_t>(pattern[i + 1] - u'1');
            // A number without a value stays as written. Only one digit is read: "%12" is value 1
            // followed by "2".
            if (at < filled.size()) {
                text += filled[at];
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}
