#pragma once
// The sequence number of a reply, as the poll compares it with LastSequence
// and sends it back in the next request.

#include <cstdint>

#include "base/Errors.h"
#include "base/Text.h"

// A reply numbered beyond what the request line can carry back exactly: the
// timing program would be asked for the same reply again and again (or one
// would be skipped), with no sign of it.
class UnfollowableSequenceError : public GlidepaneError {
public:
    using GlidepaneError::GlidepaneError;
};

// TextToInt64 of field 1. Throws UnfollowableSequenceError when the field is
// written as a number (digits between spaces) that TextToInt64 does not give
// exactly: more than 18 characters, or a value past 2^53 that it rounds.
int64_t ReplySequence(const Text& field);
