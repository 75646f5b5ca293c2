/*
 * Sets up the Qt application and its language, then hands over to GlidepaneApplication and runs
 * the event loop until the program quits.
 */
#include <QApplication>

#include "app/GlidepaneApplication.h"
#include "platform/AppIcon.h"
#include "platform/Browser.h"
#include "platform/Language.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("glidepane"));
    InstallLanguage(app, ChooseLanguage(Settings().language(), QLocale::system().uiLanguages()));

    // Declared before glidepane, so both are destroyed after it.
    QtMessageBoxes boxes;
    DesktopBrowser browser;
    GlidepaneApplication glidepane(boxes, browser);
    glidepane.start();
    return app.exec();
}
