# SPDX-License-Identifier: MIT
# Debian's hardening, as dpkg-buildflags gives it with every feature on, for everything the tree
# builds: the stack protector, format strings checked, fortified C library calls, a read-only
# relocation table bound at start (relro, now), and position-independent executables (the code
# itself is position-independent throughout).
include(CheckPIESupported)
check_pie_supported()
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# The fortified calls need the optimiser, and under the sanitizers they would only stand between
# them and the calls they watch.
if(NOT SELECTOR_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
