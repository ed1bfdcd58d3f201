// SPDX-License-Identifier: MIT
// bare-qt-window: one empty window, with Qt's defaults throughout. It is the start-up benchmark's
// floor: whatever a Qt 6 Widgets program shows, it pays at least this much to get a window mapped,
// so the difference between it and bare-qt-list is what the rows cost, and the difference between
// it and the selector is all that the selector adds. It reads no document; its arguments go to
// QApplication only, as any Qt program's would.
#include <QApplication>
#include <QString>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare-qt-window"));
    window.resize(350, 200);
    window.show();
    return application.exec();
}
