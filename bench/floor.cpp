// The floors of the benchmarks: the least a Qt 6 Widgets program does to show a window.
//   bench-floor              a bare window
//   bench-floor --text       a window with a label and a text edit, the least a window that shows
//                            text pays (a font loaded and matched, text laid out)
//   bench-floor --timer MS   a bare window woken by a timer every MS milliseconds, as a program
//                            that polls a line is
//   bench-floor --ports N    a bare drop-down list of N port names where Pendrak has its port list
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(546, 419);
    const QByteArrayView mode = argc >= 2 ? QByteArrayView(argv[1]) : QByteArrayView();
    const int value = argc >= 3 ? QByteArrayView(argv[2]).toInt() : 0;
    QTimer timer;
    if (mode == "--ports") {
        auto *ports = new QComboBox(&window);
        ports->setGeometry(32, 88, 81, 21);
        for (int i = 0; i < value; ++i)
            ports->addItem(QStringLiteral("/dev/pts/%1").arg(i));
    } else if (mode == "--text") {
        auto *label = new QLabel(QStringLiteral("Modem answer"), &window);
        label->setGeometry(16, 16, 200, 20);
        auto *text = new QPlainTextEdit(&window);
        text->setGeometry(16, 40, 514, 363);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    } else if (mode == "--timer") {
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(value);
    }
    window.show();
    return app.exec();
}
