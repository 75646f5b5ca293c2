#pragma once
// Texts of the core in other languages, without Qt. A text is written in
// English as a template ("Lost at %1"), marked with GP_TRANSLATE_NOOP so that
// lupdate collects it (the glidepane_lupdate target reads the marker as
// QT_TRANSLATE_NOOP), and filled in by the core from a table of templates
// its caller hands over: English unless the shell passes the same table
// translated. So the core keeps no language of its own and no global state.

#include <cstddef>
#include <initializer_list>

#include "base/Text.h"

#define GP_TRANSLATE_NOOP(context, text) text

// A table of words in another language: translate(context, english(i)) for
// each entry, english(i) being the entry's English template.
template <typename Words, typename English, typename Translate>
Words TranslateWords(const char* context, English english, Translate translate)
{
    Words words;
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = translate(context, english(i));
    return words;
}

// The template with %1, %2 ... replaced by the values in order.
Text FillTemplate(const Text& pattern, std::initializer_list<Text> values);
