// SPDX-License-Identifier: MIT
// The panel's content: the media-type pop-up between its labels, then a row per receiver in a list
// that scrolls past the screen's height. The focus stays on the pop-up and the cast buttons; a
// press tells the choice; a live panel's rows change, and a failed cast lets the person choose again.
#pragma once

#include "ReceiverModel.h"
#include "ReceiverRow.h"
#include "TypeAhead.h"
#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/ReceiverSelection.h"
#include "widgets/LazyColumn.h"

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class QKeyEvent;

namespace receiver_selector {

class PanelContent final : public QWidget {
    Q_OBJECT

public:
    // Builds the content from `initData`, the input document, inside `window`, whose screen it
    // measures: it is as wide as the texts need, up to that screen's width.
    PanelContent(InitData initData, QWidget* window);
    ~PanelContent() override;

    // The receivers, as the panel lists them now.
    const ReceiverModel& model() const { return model_; }
    QComboBox* mediaTypeBox() const { return mediaTypeBox_; }

    // One entry per receiver, in the order the panel lists them. A row is made when it is first needed, scrolled
    // into view or reached by the keyboard, and the entry is null until then.
    std::vector<ReceiverRow*> rows() const;
    // The row of the receiver at `index`, made now if need be.
    ReceiverRow* rowAt(std::size_t index);
    // Null when the document has no receivers and the panel is not live.
    widgets::LazyColumn* rowList() const { return rowList_; }
    // What a live panel shows below the heading while it has no receivers: a spinner, turning, and
    // no text, since the panel has none of its own. Null on a panel that is not live.
    widgets::Spinner* waitingSpinner() const { return waitingSpinner_; }

    // Disables the pop-up and every row, and tells of the choice: `receiver` with the media type
    // the pop-up shows.
    void castTo(Receiver receiver);

    // A live panel's new list: a row that stays (ReceiverModel::update says which) keeps its focus
    // and looks, in its new place, the row being cast to until the outcome; a row that goes passes
    // its focus to the one taking its place, or the one before.
    void updateReceivers(std::vector<Receiver> receivers);
    // The cast running did not start: the pressed row says why, and everything takes input again,
    // the focus on that row's button. False, and nothing changes, when no cast is running.
    bool castFailed(const std::string& text);

signals:
    // Once at most, unless the panel is live: a cast that fails lets the person choose again.
    void selectionMade(const ReceiverSelection& selection);

protected:
    // Tab and Shift+Tab (and the arrows between buttons): the pop-up, then every row's cast
    // button in list order, round and round; rows not made yet are made when the focus reaches them.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeRow(std::size_t index);
    // The panel's width that shows every receiver's name and address whole beside a cast button
    // `castButtonWidth` wide, or `atMost`.
    int widthForReceivers(int castButtonWidth, int atMost) const;
    std::optional<std::size_t> rowOf(const QWidget* widget) const;
    void focusChanged(QWidget* now);
    // Page Up, Page Down, Home, End and typed letters move the focus through the cast buttons.
    bool moveFocusFor(const QKeyEvent& event);
    void focusRow(std::size_t index, Qt::FocusReason reason = Qt::TabFocusReason);
    void updateMediaTypeToolTip();
    // The column shows while there are rows, the spinner of a live panel while there are none.
    void showRowsOrWaiting();

    ReceiverModel model_;
    // The document's texts; its receivers are the model's.
    InitData initData_;
    QComboBox* mediaTypeBox_ = nullptr;
    widgets::LazyColumn* rowList_ = nullptr;
    TypeAhead typeAhead_;
    widgets::Spinner* waitingSpinner_ = nullptr;
    // While a cast runs every row is disabled, also those made later.
    bool cast_ = false;
    // The row of the cast running, and the row that shows why the last one failed.
    QPointer<ReceiverRow> castRow_;
    QPointer<ReceiverRow> failedRow_;
    // Set while the rows change: the focus then moves without scrolling the list.
    bool updating_ = false;
    // Set once the content is built: the usual width, unless the caption needs more.
    int castButtonWidth_ = 0;
};

} // namespace receiver_selector
