#include <QApplication>

#include "app/GlidepaneApplication.h"
#include "platform/AppIcon.h"
#include "platform/Browser.h"
#include "platform/MessageBoxes.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("glidepane"));

    QtMessageBoxes boxes;
    DesktopBrowser browser;
    GlidepaneApplication glidepane(boxes, browser);
    glidepane.start();
    return app.exec();
}
