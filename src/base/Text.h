#pragma once
// Text as the race program keeps it: UTF-16 code units, positions counted
// from 1 where the algorithms count them. Every 1-based translation lives
// here so the rest of the core reads like the rules it implements.

#include <cstdint>
#include <string>
#include <string_view>

using Text = std::u16string;

// Blanks are the characters with codes 0 to 32.
inline bool IsBlank(char16_t c) { return c <= 32; }

// Characters index1 .. index1 + count - 1 of text (1-based); the part that
// lies outside the text is left out, as the classic Copy does.
Text Copy(const Text& text, int64_t index1, int64_t count);

// 1-based position of the first occurrence of needle, 0 when there is none.
int64_t Pos(const Text& needle, const Text& text);
int64_t Pos(char16_t needle, const Text& text);

// The text without blanks (codes 0 to 32) at both ends.
Text Trim(const Text& text);

// One byte, one character: how reply bytes (7-bit ASCII on the wire, but a
// byte above 127 is not rejected) become text.
Text BytesToText(std::string_view bytes);

// Text to bytes for the wire and for tests; characters above 255 become '?'.
std::string TextToBytes(const Text& text);

// ASCII-only literal helper for tests and messages ("abc" -> u"abc").
Text AsciiText(std::string_view ascii);

// UTF-8 for error messages and logs.
std::string TextToUtf8(const Text& text);
Text Utf8ToText(std::string_view utf8);

// Decimal text of a value, "-" in front for negatives.
Text DecimalText(int64_t value);
