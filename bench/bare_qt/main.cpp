// The floor: a Qt Widgets window that does nothing.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("bare"));
    w.resize(472, 175);
    w.show();
    return app.exec();
}
