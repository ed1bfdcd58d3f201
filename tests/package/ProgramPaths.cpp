// SPDX-License-Identifier: MIT
// Prints where a host finds the selector program, one way a line: the host library's default, then
// the CMake package's imported executable.
#include <receiver-selector/host/SelectorProcess.h>

#include <cstdio>

int main()
{
    std::printf("%s\n%s\n", receiver_selector::installedSelector, SELECTOR_FROM_PACKAGE);
}
