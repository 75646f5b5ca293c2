#include "stream/MessageProcessor.h"
// placeholder: implemented with the message vocabulary
void ProcessReply(const SplitReplyType&, RaceState&, ProcessReplyHost&) {}
