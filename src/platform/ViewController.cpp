#include "ViewController.h"

#include <QEvent>

namespace selector::platform {

ViewController::~ViewController()
{
    // Once the view is the content of a window, the window owns it.
    if (view_ != nullptr && view_->parent() == nullptr)
        delete view_;
}

QWidget* ViewController::view()
{
    if (view_ == nullptr) {
        loadView();
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(QWidget* view)
{
    view_ = view;
    view->installEventFilter(this);
}

bool ViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::Show)
        viewDidAppear();
    return QObject::eventFilter(watched, event);
}

} // namespace selector::platform
