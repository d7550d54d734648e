// The floor of the benchmarks: the least a Qt 6 Widgets program does to show a window, and, with
// `--ports N`, a bare drop-down list of N port names where Pendrak has its port list.
#include <QApplication>
#include <QComboBox>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(546, 419);
    if (argc == 3 && QByteArrayView(argv[1]) == "--ports") {
        auto *ports = new QComboBox(&window);
        ports->setGeometry(32, 88, 81, 21);
        for (int i = 0, n = QByteArrayView(argv[2]).toInt(); i < n; ++i)
            ports->addItem(QStringLiteral("/dev/pts/%1").arg(i));
    }
    window.show();
    return app.exec();
}
