#include "platform/Browser.h"

#include <QDesktopServices>

void DesktopBrowser::open(const QUrl& address)
{
    // A page the system cannot open is not reported.
    QDesktopServices::openUrl(address);
}
