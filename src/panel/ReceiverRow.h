// SPDX-License-Identifier: MIT
// One row of the panel: a receiver's name above its address, a spinner hidden until a cast, and a
// cast button at the trailing end. A press of the button is told by castPressed. On a live panel
// the row can be told that its cast did not start: it then shows why, below the address.
#pragma once

#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/Receiver.h"
#include "widgets/ElidingLabel.h"
#include "widgets/Spinner.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <string>

class QVBoxLayout;

namespace receiver_selector {

// "host:port", the port in plain decimal. An IPv6 host is put in brackets, as URLs write it
// ("[fe80::1]:6420"), zone and all ("[fe80::1%eth0]:6420"), so that a person can tell it from the
// port; otherwise the host stands as the document gave it.
std::string addressText(const Receiver& receiver);

class ReceiverRow : public QWidget {
    Q_OBJECT

public:
    // The row keeps its own copy of the receiver; of the document it takes only the button's caption.
    ReceiverRow(Receiver receiver, const InitData& initData, QWidget* parent = nullptr);

    // The width of a cast button captioned `caption`: the usual one, or as much more as the caption needs.
    static int castButtonWidthFor(const std::string& caption);
    // Fixes the cast button's width. A caption wider than that is shortened with an ellipsis and
    // shown whole in a tooltip; screen readers have it whole in the button's name.
    void setCastButtonWidth(int width);

    const Receiver& receiver() const { return receiver_; }
    QPushButton* castButton() const { return castButton_; }
    // Hidden and still until the first cast.
    widgets::Spinner* spinner();

    // Shows another receiver in the row: the same one (by its id) with a new name or address.
    void setReceiver(Receiver receiver);

    // The cast this row started did not: the spinner stops and goes, and `text`, the host's word
    // on why, shows below the address, until clearCastFailure. A screen reader reads it out as it
    // appears, and with the cast button.
    void showCastFailure(const std::string& text);
    void clearCastFailure();
    // The text shown about a failed cast: null until the first, hidden while there is none.
    widgets::ElidingLabel* castFailureLabel() const { return castFailure_; }

    // Whether the cast button takes presses. The row itself stays enabled, so that its labels keep
    // their colours after a cast.
    bool isCastEnabled() const { return castButton_->isEnabled(); }
    void setCastEnabled(bool enabled) { castButton_->setEnabled(enabled); }

    // What a press of the cast button does: it tells, then shows the spinner turning.
    void onCast();

signals:
    // The cast button was pressed. Told before the spinner shows: whoever hears it may end the
    // process, and the spinner is then never shown.
    void castPressed(const Receiver& receiver);

private:
    // The labels' texts, and what screen readers are told of the row, from receiver_.
    void showReceiver();

    Receiver receiver_;
    QLabel* nameLabel_;
    QLabel* addressLabel_;
    widgets::ElidingLabel* castFailure_ = nullptr;
    QVBoxLayout* labels_;
    QPushButton* castButton_;
    widgets::Spinner* spinner_ = nullptr;
    QString caption_;
};

} // namespace receiver_selector
