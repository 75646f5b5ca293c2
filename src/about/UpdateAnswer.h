#pragma once
// The update request address and the update server's answer, as plain
// functions of text: no Qt, no widgets, so they can be fed anything.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Text.h"

inline constexpr size_t MaxUpdateLines = 1000;
// After each line only this much of the answer is kept for the next ones.
inline constexpr size_t MaxUpdateRestLength = 99999;

// The answer cut at each "<br>" (lower case only); at most MaxUpdateLines lines.
std::vector<Text> SplitUpdateLines(const Text& text);

struct UpdateLineParts {
    Text tag;   // text between the first character and the first ">"
    Text value; // text after that ">" up to the last "<"
};
UpdateLineParts ParseUpdateLine(const Text& line);

// server + "/updatesT.php?ver=..&rev=.." with "&CName=" and "&CUser=" for the
// trimmed names that are not empty; every space of the whole address is "_".
Text UpdateRequestAddress(const Text& server, const Text& computerName, const Text& userName);

// The query as UTF-8 with every byte that may not stand in a URL query
// percent-encoded; a "%" already followed by two hex digits stays.
std::string EncodeQuery(const Text& query);
