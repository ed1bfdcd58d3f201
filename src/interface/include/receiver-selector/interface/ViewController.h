// SPDX-License-Identifier: MIT
// The panel's content: the media-type pop-up between its two labels, then a separator and a row
// per receiver, in a list that scrolls when it is taller than the screen. It writes the selection
// when a row reports a cast.
#pragma once

#include "receiver-selector/interface/ReceiverView.h"
#include "receiver-selector/interface/ReceiverViewDelegate.h"
#include "receiver-selector/interface/TypeAhead.h"
#include "receiver-selector/platform/LazyColumn.h"
#include "receiver-selector/platform/ViewControllerBase.h"
#include "receiver-selector/records/InitData.h"

#include <QAccessible>
#include <QComboBox>
#include <QTimer>

#include <cstddef>
#include <optional>
#include <vector>

class QKeyEvent;

namespace selector {

class ViewController final : public platform::ViewControllerBase,
                             public ReceiverViewDelegate,
                             public QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // `initData` is the input document, decoded before the application started; the content is
    // built from it when the view loads.
    explicit ViewController(InitData initData);
    ~ViewController() override;

    const InitData& initData() const { return initData_; }
    QComboBox* mediaTypePopUpButton() const { return mediaTypePopUpButton_; }

    // One entry per receiver, in input order. A row is made when it is first needed, scrolled
    // into view or reached by the keyboard, and the entry is null until then.
    std::vector<ReceiverView*> receiverViews() const;
    // The row of the receiver at `index`, made now if need be.
    ReceiverView* receiverView(std::size_t index);
    // Null when the document has no receivers.
    platform::LazyColumn* receiverList() const { return receiverList_; }

    void didCast(Receiver receiver) override;

    // The pop-up, then every row's cast button in input order, round and round; rows not made
    // yet are made when the focus reaches them.
    std::optional<bool> moveFocus(bool forward) override;

    // A screen reader finds the rows in the accessibility tree, not on the screen: while one is
    // running, the rows not made yet are made in the background, a few at a time.
    void accessibilityActiveChanged(bool active) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReceiverView* makeReceiverView(std::size_t index, QWidget* parent);
    std::optional<std::size_t> rowOf(const QWidget* widget) const;
    void focusChanged(QWidget* now);
    // Page Up, Page Down, Home, End and typed letters move the focus through the cast buttons.
    bool moveFocusFor(const QKeyEvent& event);
    void focusRow(std::size_t index, Qt::FocusReason reason = Qt::TabFocusReason);
    void makeSomeMissingRows();
    void updatePopUpToolTip();

    InitData initData_;
    QComboBox* mediaTypePopUpButton_ = nullptr;
    platform::LazyColumn* receiverList_ = nullptr;
    TypeAhead typeAhead_;
    // After a cast every row is disabled, also those made later.
    bool cast_ = false;
    // Set once the content is built: 100, unless the caption needs more.
    int castButtonWidth_ = 0;
    QTimer rowsInBackground_;
    // The rows below it all exist.
    std::size_t firstMissingRow_ = 0;
};

} // namespace selector
