#include "ProcessContract.h"

#include <cstdio>
#include <cstdlib>

namespace selector {

void exitWithFailure(Failure failure)
{
    const std::string_view text = message(failure);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::exit(failureExitStatus);
}

} // namespace selector
