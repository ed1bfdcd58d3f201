// SPDX-License-Identifier: MIT
// The panel's content: the media-type pop-up between its two labels, then a separator and a row
// per receiver, in a list that scrolls when it is taller than the screen. It keeps the keyboard
// focus on the pop-up and the cast buttons, and tells of the choice when a row is pressed.
#pragma once

#include "receiver-selector/panel/ReceiverView.h"
#include "receiver-selector/panel/TypeAhead.h"
#include "receiver-selector/platform/LazyColumn.h"
#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/ReceiverSelection.h"

#include <QComboBox>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class QKeyEvent;

namespace selector {

class ViewController final : public QWidget {
    Q_OBJECT

public:
    // Builds the content from `initData`, the input document, inside `window`, whose screen it
    // measures: it is as wide as the texts need, up to that screen's width.
    ViewController(InitData initData, QWidget* window);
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

    // Disables the pop-up and every row, and tells of the choice: `receiver` with the media type
    // the pop-up shows.
    void didCast(Receiver receiver);

signals:
    // Once at most: after a cast nothing can be pressed any more.
    void selectionMade(const ReceiverSelection& selection);

protected:
    // Tab and Shift+Tab (and the arrows between buttons): the pop-up, then every row's cast
    // button in input order, round and round; rows not made yet are made when the focus reaches them.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeReceiverView(std::size_t index);
    std::optional<std::size_t> rowOf(const QWidget* widget) const;
    void focusChanged(QWidget* now);
    // Page Up, Page Down, Home, End and typed letters move the focus through the cast buttons.
    bool moveFocusFor(const QKeyEvent& event);
    void focusRow(std::size_t index, Qt::FocusReason reason = Qt::TabFocusReason);
    void updatePopUpToolTip();

    InitData initData_;
    QComboBox* mediaTypePopUpButton_ = nullptr;
    platform::LazyColumn* receiverList_ = nullptr;
    TypeAhead typeAhead_;
    // After a cast every row is disabled, also those made later.
    bool cast_ = false;
    // Set once the content is built: the usual width, unless the caption needs more.
    int castButtonWidth_ = 0;
};

} // namespace selector
