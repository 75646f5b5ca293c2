#pragma once
// Fonts are given in pixels, so windows look the same at any screen DPI setting.

#include <QFont>
#include <QString>

inline QFont PixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
