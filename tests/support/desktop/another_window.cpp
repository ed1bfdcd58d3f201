// SPDX-License-Identifier: MIT
// Another application's window, for end-to-end tests on X11 and Wayland alike: a plain window that
// a person may point at, click into or switch to. It says on standard output, one line each, when
// it becomes the active window ("active") and when it stops being it ("inactive").
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {

class AnotherWindow : public QWidget {
public:
    AnotherWindow() { setWindowTitle("another application"); }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange) {
            std::puts(isActiveWindow() ? "active" : "inactive");
            std::fflush(stdout);
        }
        QWidget::changeEvent(event);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    AnotherWindow window;
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
