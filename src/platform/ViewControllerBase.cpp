// SPDX-License-Identifier: MIT
#include "receiver-selector/platform/ViewControllerBase.h"

#include <QEvent>

namespace selector::platform {

ViewControllerBase::~ViewControllerBase()
{
    // Once the view is the content of a window, the window owns it.
    if (view_ != nullptr && view_->parent() == nullptr)
        delete view_;
}

QWidget* ViewControllerBase::view()
{
    // A QPointer turns null when its widget is destroyed, so a later call makes a new view.
    if (view_ == nullptr) {
        loadView();
        viewDidLoad();
    }
    return view_;
}

QWidget* ViewControllerBase::loadViewInto(QLayout* layout)
{
    // Noted before loadView, which fills view_ through setView; tested afterwards, it would be
    // false and viewDidLoad would be skipped.
    const bool making = view_ == nullptr;
    if (making)
        loadView();
    layout->addWidget(view_);
    if (making)
        viewDidLoad();
    return view_;
}

void ViewControllerBase::setView(QWidget* view)
{
    view_ = view;
    view->installEventFilter(this);
}

bool ViewControllerBase::eventFilter(QObject* watched, QEvent* event)
{
    // An event filter runs before the widget handles the event itself, so viewDidAppear comes
    // ahead of the view's own show handling.
    if (watched == view_ && event->type() == QEvent::Show)
        viewDidAppear();
    return QObject::eventFilter(watched, event);
}

} // namespace selector::platform
