// SPDX-License-Identifier: MIT
// Whether anybody can still read the selection: standard output that is a pipe or a socket whose
// reading end has gone (a host killed, as browsers kill their native helpers) never can again.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace receiver_selector {

class OutputReaderWatch : public QObject {
    Q_OBJECT

public:
    // Watches standard output from now on, where it is a pipe or a socket. A file or a terminal
    // is not watched: anyone may read a file later, and a terminal that hangs up is no host gone.
    explicit OutputReaderWatch(QObject* parent = nullptr);

signals:
    // Nobody can ever read standard output again; told once.
    void readerGone();

private:
    std::unique_ptr<QSocketNotifier> hangUp_;
};

} // namespace receiver_selector
