// The floor of the start-up figures: the least a Qt 6 Widgets program does to show a window.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(546, 419);
    window.show();
    return app.exec();
}
