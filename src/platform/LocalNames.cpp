#include "platform/LocalNames.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace {
// The longest names the system calls' buffers (256 and 255 characters with
// their terminating zero) take; a longer one fails the call.
constexpr qsizetype LongestComputerName = 255;
constexpr qsizetype LongestUserName = 254;
} // namespace

QString LocalComputerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.size() > LongestComputerName ? QString() : name;
}

QString LocalUserName()
{
#ifdef Q_OS_WIN
    wchar_t buffer[LongestUserName + 1];
    DWORD size = LongestUserName + 1;
    if (!GetUserNameW(buffer, &size))
        return QStringLiteral("Unknown");
    return QString::fromWCharArray(buffer);
#else
    const passwd* entry = getpwuid(geteuid());
    if (!entry || !entry->pw_name)
        return QStringLiteral("Unknown");
    const QString name = QString::fromLocal8Bit(entry->pw_name);
    return name.size() > LongestUserName ? QStringLiteral("Unknown") : name;
#endif
}
