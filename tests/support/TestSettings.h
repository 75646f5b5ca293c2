#pragma once
// Empties the private settings store of the test program, so a test starts
// from a first start with no stored values.

#include <QSettings>

inline void ClearTestSettings()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                    QStringLiteral("Skarvin"), QStringLiteral("Glidepane"));
    store.clear();
    store.sync();
}
