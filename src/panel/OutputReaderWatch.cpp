// SPDX-License-Identifier: MIT
#include "OutputReaderWatch.h"

#include <sys/stat.h>
#include <unistd.h>

namespace receiver_selector {

OutputReaderWatch::OutputReaderWatch(QObject* parent) : QObject(parent)
{
    struct stat output{};
    if (fstat(STDOUT_FILENO, &output) != 0 || !(S_ISFIFO(output.st_mode) || S_ISSOCK(output.st_mode)))
        return;
    // poll() reports POLLERR on a pipe's writing end once its last reader has gone, and POLLHUP on
    // a socket whose peer has, whatever it was asked for. An exception notifier asks for urgent
    // data alone, which neither has, and Qt wakes it on either report.
    hangUp_ = std::make_unique<QSocketNotifier>(STDOUT_FILENO, QSocketNotifier::Exception);
    connect(hangUp_.get(), &QSocketNotifier::activated, this, [this] {
        hangUp_->setEnabled(false);
        emit readerGone();
    });
}

} // namespace receiver_selector
