#include "platform/LocalNames.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#include <lmcons.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

QString LocalComputerName()
{
    return QSysInfo::machineHostName().left(255);
}

QString LocalUserName()
{
#ifdef Q_OS_WIN
    wchar_t buffer[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(buffer, &size))
        return QStringLiteral("Unknown");
    return QString::fromWCharArray(buffer).left(254);
#else
    const passwd* entry = getpwuid(geteuid());
    if (!entry || !entry->pw_name)
        return QStringLiteral("Unknown");
    return QString::fromLocal8Bit(entry->pw_name).left(254);
#endif
}
