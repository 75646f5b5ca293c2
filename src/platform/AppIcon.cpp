#include "platform/AppIcon.h"

#include <QtGlobal>

// Resources of a static library are linked only when something refers to them.
static void InitIconResources()
{
    Q_INIT_RESOURCE(icons);
}

QIcon ApplicationIcon()
{
    InitIconResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/glidepane-%1.png").arg(size), QSize(size, size));
    return icon;
}
