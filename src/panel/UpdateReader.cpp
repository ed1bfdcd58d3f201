// SPDX-License-Identifier: MIT
#include "UpdateReader.h"

#include <variant>

namespace receiver_selector {

UpdateReader::UpdateReader(int descriptor, QObject* parent)
    : QObject(parent), input_(descriptor), arrived_(input_.descriptor(), QSocketNotifier::Read)
{
    connect(&arrived_, &QSocketNotifier::activated, this, &UpdateReader::readAvailable);
}

void UpdateReader::readAvailable()
{
    // The end of the input changes nothing: the host has only stopped sending.
    if (!input_.readAvailable(lines_))
        arrived_.setEnabled(false);
    while (std::optional<std::expected<Update, Failure>> update = lines_.next()) {
        if (!*update) {
            arrived_.setEnabled(false);
            emit badLine(update->error());
            return;
        }
        if (auto* list = std::get_if<ReceiversUpdate>(&**update)) {
            emit receiversChanged(list->receivers);
        } else if (const auto* failed = std::get_if<CastFailed>(&**update)) {
            emit castFailed(failed->text);
        } else {
            arrived_.setEnabled(false);
            emit closeRequested();
            return;
        }
    }
}

} // namespace receiver_selector
