// SPDX-License-Identifier: MIT
// One row of the panel: a receiver's name above its address, a spinner hidden until a cast, and a
// cast button at the trailing end.
#pragma once

#include "receiver-selector/interface/ReceiverViewDelegate.h"
#include "receiver-selector/platform/Spinner.h"
#include "receiver-selector/platform/StackView.h"
#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/Receiver.h"

#include <QPushButton>

#include <string>

namespace selector {

// "host:port", the host unchanged (an IPv6 address gets no brackets), the port in plain decimal.
std::string addressText(const Receiver& receiver);

class ReceiverView : public platform::StackView {
    Q_OBJECT

public:
    // The row keeps its own copy of the receiver; of the document it takes only the button's caption.
    ReceiverView(Receiver receiver, const InitData& initData, QWidget* parent = nullptr);

    // A cast button's width whenever its caption fits.
    static constexpr int standardCastButtonWidth = 100;
    // The width of a cast button captioned `caption`: 100, or as much more as the caption needs.
    static int castButtonWidthFor(const std::string& caption);
    // Fixes the cast button's width. A caption wider than that is shortened with an ellipsis and
    // shown whole in a tooltip; screen readers have it whole in the button's name.
    void setCastButtonWidth(int width);

    // Not owned. The delegate must outlive the row's presses: the controller that builds the rows
    // lives as long as the panel that holds them.
    ReceiverViewDelegate* receiverViewDelegate() const { return receiverViewDelegate_; }
    void setReceiverViewDelegate(ReceiverViewDelegate* delegate) { receiverViewDelegate_ = delegate; }

    const Receiver& receiver() const { return receiver_; }
    QPushButton* castButton() const { return castButton_; }
    platform::Spinner* castingSpinner() const { return castingSpinner_; }

    // Whether the cast button takes presses. The row itself stays enabled, so that its labels keep
    // their colours after a cast.
    bool isCastEnabled() const { return castButton_->isEnabled(); }
    void setCastEnabled(bool enabled) { castButton_->setEnabled(enabled); }

    void onCast();

private:
    ReceiverViewDelegate* receiverViewDelegate_ = nullptr;
    Receiver receiver_;
    QPushButton* castButton_;
    platform::Spinner* castingSpinner_;
    QString caption_;
};

} // namespace selector
