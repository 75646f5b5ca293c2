#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glidepane"));
    QLabel placeholder(QStringLiteral("Skarvin Glidepane"));
    placeholder.show();
    return app.exec();
}
