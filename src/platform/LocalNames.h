#pragma once
// This computer's network name and the logged-on user's name.

#include <QString>

// At most 255 characters; empty when the system cannot tell.
QString LocalComputerName();
// At most 254 characters; "Unknown" when the system cannot tell.
QString LocalUserName();
