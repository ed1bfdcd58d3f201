// SPDX-License-Identifier: MIT
// Owns one view and the steps of its life: the view is made when it is first asked for
// (loadView, then viewDidLoad), and viewDidAppear runs each time it is shown in a window.
#pragma once

#include <QLayout>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace selector::platform {

class ViewControllerBase : public QObject {
    Q_OBJECT

public:
    ViewControllerBase() = default;
    ~ViewControllerBase() override;

    QWidget* view();
    // Makes the view, when it is not made yet, straight into `layout`, so that by viewDidLoad the
    // view is in its window and knows the window's screen; adds a view made earlier as it is.
    QWidget* loadViewInto(QLayout* layout);

    // Moves the keyboard focus to the view's next control (previous, when not `forward`), as Tab
    // (Shift+Tab) does, and tells whether it moved. No answer leaves the order to Qt, which
    // follows the order in which the controls were made.
    virtual std::optional<bool> moveFocus(bool forward)
    {
        (void)forward;
        return std::nullopt;
    }

protected:
    // Must make the view and hand it to setView.
    virtual void loadView() = 0;
    virtual void viewDidLoad() {}
    virtual void viewDidAppear() {}

    void setView(QWidget* view);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> view_;
};

} // namespace selector::platform
