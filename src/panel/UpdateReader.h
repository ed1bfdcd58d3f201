// SPDX-License-Identifier: MIT
// A live panel's standard input, read as the event loop finds something there: each update line
// told as what it asks for, in order, a slice at a time with a turn of the loop between slices, so
// that presses and painting never wait behind a host that writes faster than the panel reads.
#pragma once

#include "Numbers.h"
#include "exchange/ProcessContract.h"
#include "exchange/UpdateInput.h"
#include "receiver-selector/records/Receiver.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <string>
#include <vector>

namespace receiver_selector {

class UpdateReader : public QObject {
    Q_OBJECT

public:
    // Reads `descriptor` from now on; it is closed with the reader when the reader opened it. Lines
    // already read are told for `slice` at most, and at least one, before the event loop turns.
    explicit UpdateReader(int descriptor, std::chrono::nanoseconds slice = numbers::updateSlice,
                          QObject* parent = nullptr);

signals:
    void receiversChanged(const std::vector<Receiver>& receivers);
    void castFailed(const std::string& text);
    // Nothing is read after it: what the host sent after a close no longer matters.
    void closeRequested();
    // A line that is not an update, or input cut in the middle of one; nothing is read after it.
    void badLine(Failure failure);

private:
    void readAvailable();
    // Tells the lines read so far, for one slice.
    void tellLines();

    UpdateInput input_;
    UpdateLines lines_;
    QSocketNotifier arrived_;
    // The next slice, once the event loop has turned.
    QTimer nextSlice_;
    std::chrono::nanoseconds slice_;
    bool ended_ = false;
};

} // namespace receiver_selector
