// The floor: a Qt Widgets window that does nothing. With --text it also shows one line of text,
// which is what loading fonts costs any window that has words on it.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("bare"));
    w.resize(472, 175);
    if (app.arguments().contains(QStringLiteral("--text")))
        new QLabel(QStringLiteral("Varnola"), &w);
    w.show();
    return app.exec();
}
