#pragma once
// Ends a connection the hard way, as a crashed or unplugged peer does.

#include <QAbstractSocket>

// Closes socket with a reset (RST) instead of a FIN.
void ResetConnection(QAbstractSocket& socket);
