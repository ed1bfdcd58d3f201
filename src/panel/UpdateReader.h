// SPDX-License-Identifier: MIT
// A live panel's standard input, read as the event loop finds something there and never waited
// for: each update line the host sends is told as what it asks for, in the order of the lines.
#pragma once

#include "exchange/ProcessContract.h"
#include "exchange/UpdateInput.h"
#include "receiver-selector/records/Receiver.h"

#include <QObject>
#include <QSocketNotifier>

#include <string>
#include <vector>

namespace receiver_selector {

class UpdateReader : public QObject {
    Q_OBJECT

public:
    // Reads `descriptor` from now on; it is closed with the reader when the reader opened it.
    explicit UpdateReader(int descriptor, QObject* parent = nullptr);

signals:
    void receiversChanged(const std::vector<Receiver>& receivers);
    void castFailed(const std::string& text);
    // Nothing is read after it: what the host sent after a close no longer matters.
    void closeRequested();
    // A line that is not an update, or input cut in the middle of one; nothing is read after it.
    void badLine(Failure failure);

private:
    void readAvailable();

    UpdateInput input_;
    UpdateLines lines_;
    QSocketNotifier arrived_;
};

} // namespace receiver_selector
