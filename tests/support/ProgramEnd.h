// SPDX-License-Identifier: MIT
// What the end-to-end tests expect of a program that ends well.
#pragma once

#include "Subprocess.h"

#include <string>

namespace receiver_selector::test {

// Expects `program` to end by itself with status 0, having written exactly `standardOutput` and
// nothing on standard error. `whenItRunsOn` goes with the failure of a program that does not end.
void expectEndedCleanly(Subprocess& program, const std::string& standardOutput, const std::string& whenItRunsOn = {});

} // namespace receiver_selector::test
