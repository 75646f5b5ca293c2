#pragma once
// The application icon, set on the application so every window carries it.

#include <QIcon>

QIcon ApplicationIcon();
