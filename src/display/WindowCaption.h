#pragma once
// The main window's caption once the timing program has named itself.

#include "base/Text.h"

// What the caption says after the program's name and version, as a template
// for the address; the shell hands it over translated.
extern const char* const ConnectedToEnglish; // "connected to Quenby Software on %1"

// The main window's caption once connected; address is the connect window's
// address text as typed.
Text ConnectedCaption(const Text& address, const Text& connectedTo = AsciiText(ConnectedToEnglish));
