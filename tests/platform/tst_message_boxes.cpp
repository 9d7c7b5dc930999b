#include "platform/message_boxes.h"
#include "platform/qt_platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The real message boxes: one open at a time, whatever asks for another meanwhile.
class TestMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    void oneBoxAtATime()
    {
        QtPlatform platform;
        QWidget window;
        platform.setMainWindow(&window);
        window.show();
        MessageBoxes *boxes = platform.platform().messages;

        QStringList seen;      // the text of each box, in the order they opened
        int mostOpen = 0;      // the most boxes visible at once
        int asked = 0;         // boxes asked for inside the first one, and returned from
        bool askInside = true;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            int open = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                open += qobject_cast<QMessageBox *>(w) && w->isVisible();
            mostOpen = std::max(mostOpen, open);
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen << box->text();
            if (askInside && box->text() == QLatin1String("first")) {
                // As an engine event or a timer would, while the box waits for the user.
                for (const char *text : {"second", "first", "second", "third"}) {
                    boxes->show(QString::fromLatin1(text), MessageBoxes::Icon::Critical, QStringLiteral("Varnola"));
                    ++asked;
                }
            }
            box->accept();
        });
        watch.start();
        boxes->show(QStringLiteral("first"), MessageBoxes::Icon::Critical, QStringLiteral("Varnola"));
        watch.stop();
        QCOMPARE(asked, 4);
        QCOMPARE(mostOpen, 1);
        QCOMPARE(seen, (QStringList{"first", "second", "third"}));

        // Once all are closed, the next one opens as ever.
        seen.clear();
        askInside = false;
        watch.start();
        boxes->show(QStringLiteral("first"), MessageBoxes::Icon::Information, QStringLiteral("Varnola"));
        watch.stop();
        QCOMPARE(seen, QStringList{"first"});
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_message_boxes.moc"
