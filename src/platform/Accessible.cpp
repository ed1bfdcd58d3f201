// SPDX-License-Identifier: MIT
#include "receiver-selector/platform/Accessible.h"

#include "receiver-selector/platform/Panel.h"
#include "receiver-selector/platform/Spinner.h"

#include <QAccessibleWidget>

namespace selector::platform {
namespace {

// Tells assistive technology what the panel and the spinner are, through a factory that Qt asks
// for an object's interface. The spinner's busy state is read from the widget at each query, so
// nothing here has to be kept in step with it.
class SpinnerAccessible : public QAccessibleWidget {
public:
    explicit SpinnerAccessible(Spinner* spinner) : QAccessibleWidget(spinner, QAccessible::Animation) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = static_cast<const Spinner*>(widget())->isAnimating();
        return state;
    }
};

QAccessibleInterface* accessibleInterface(const QString&, QObject* object)
{
    // The panel's title, the document's extension name, is the dialog's name.
    if (auto* panel = qobject_cast<Panel*>(object))
        return new QAccessibleWidget(panel, QAccessible::Dialog);
    if (auto* spinner = qobject_cast<Spinner*>(object))
        return new SpinnerAccessible(spinner);
    // Null leaves other objects to Qt's remaining factories.
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    // The static's initialiser runs once, so further calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleInterface);
        return true;
    }();
    (void)installed;
}

} // namespace selector::platform
