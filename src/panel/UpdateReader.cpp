// SPDX-License-Identifier: MIT
#include "UpdateReader.h"

#include <variant>

namespace receiver_selector {

UpdateReader::UpdateReader(int descriptor, std::chrono::nanoseconds slice, QObject* parent)
    : QObject(parent), input_(descriptor), arrived_(input_.descriptor(), QSocketNotifier::Read), slice_(slice)
{
    nextSlice_.setSingleShot(true);
    nextSlice_.setInterval(0);
    connect(&arrived_, &QSocketNotifier::activated, this, &UpdateReader::readAvailable);
    connect(&nextSlice_, &QTimer::timeout, this, &UpdateReader::tellLines);
}

void UpdateReader::readAvailable()
{
    // Nothing more is read until every line read so far has been told: a host that writes faster
    // than the panel takes its lines in waits on a full pipe, and the panel holds one read at most.
    arrived_.setEnabled(false);
    // The end of the input changes nothing: the host has only stopped sending.
    ended_ = !input_.readAvailable(lines_);
    tellLines();
}

void UpdateReader::tellLines()
{
    const auto sliceEnd = std::chrono::steady_clock::now() + slice_;
    do {
        std::optional<std::expected<Update, Failure>> update = lines_.next();
        if (!update) {
            if (!ended_)
                arrived_.setEnabled(true);
            return;
        }
        if (!*update) {
            emit badLine(update->error());
            return;
        }
        if (auto* list = std::get_if<ReceiversUpdate>(&**update)) {
            emit receiversChanged(list->receivers);
        } else if (const auto* failed = std::get_if<CastFailed>(&**update)) {
            emit castFailed(failed->text);
        } else {
            emit closeRequested();
            return;
        }
    } while (std::chrono::steady_clock::now() < sliceEnd);
    // Whatever a person did meanwhile, and the frame that shows the lines told, come first.
    nextSlice_.start();
}

} // namespace receiver_selector
