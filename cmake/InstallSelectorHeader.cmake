# SPDX-License-Identifier: MIT
# Run by the install step of the development files: writes receiver-selector/host/InstalledSelector.h
# naming the program in the prefix being installed into, as `cmake --install --prefix` or CPack
# gives it, so that a staged or packaged installation's default is its own program. It is written
# then rather than when the tree is configured, since only then is the prefix known for certain.
#   SELECTOR_BINDIR, SELECTOR_INCLUDEDIR: GNUInstallDirs' folders; SELECTOR_HEADER_TEMPLATE: the
#   header's template; SELECTOR_HEADER_STAGING: a folder of the build tree to write it in first.
if(IS_ABSOLUTE "${SELECTOR_BINDIR}")
    set(program "${SELECTOR_BINDIR}/receiver-selector")
else()
    set(program "${CMAKE_INSTALL_PREFIX}/${SELECTOR_BINDIR}/receiver-selector")
endif()
# The path goes into a C++ string literal byte for byte.
string(REPLACE "\\" "\\\\" SELECTOR_PROGRAM_LITERAL "${program}")
string(REPLACE "\"" "\\\"" SELECTOR_PROGRAM_LITERAL "${SELECTOR_PROGRAM_LITERAL}")
configure_file("${SELECTOR_HEADER_TEMPLATE}" "${SELECTOR_HEADER_STAGING}/InstalledSelector.h" @ONLY)
file(INSTALL "${SELECTOR_HEADER_STAGING}/InstalledSelector.h"
    DESTINATION "${CMAKE_INSTALL_PREFIX}/${SELECTOR_INCLUDEDIR}/receiver-selector/host")
