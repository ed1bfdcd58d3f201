// SPDX-License-Identifier: MIT
// Saves what an X screen shows, or one rectangle of it, as a PNG: grab-screen FILE [X Y W H].
// Used for the README's picture of the panel and for tests that look at pixels.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: grab-screen FILE [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    int x = 0, y = 0, width = -1, height = -1;
    if (argc == 6) {
        x = std::atoi(argv[2]);
        y = std::atoi(argv[3]);
        width = std::atoi(argv[4]);
        height = std::atoi(argv[5]);
    }
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, x, y, width, height);
    return picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
