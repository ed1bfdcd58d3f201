# SPDX-License-Identifier: MIT
# Run by the install step of the program: writes the resident panel's service naming the server in
# the prefix being installed into, as `cmake --install --prefix` or CPack gives it, and installs it
# with its socket among systemd's user units.
#   SELECTOR_SERVER_DIR: the server's folder; SELECTOR_UNITS_SOURCE: the units' folder in the
#   tree; SELECTOR_UNITS_STAGING: a folder of the build tree to write the service in first.
if(IS_ABSOLUTE "${SELECTOR_SERVER_DIR}")
    set(SELECTOR_SERVER_PATH "${SELECTOR_SERVER_DIR}/receiver-selector-server")
else()
    set(SELECTOR_SERVER_PATH "${CMAKE_INSTALL_PREFIX}/${SELECTOR_SERVER_DIR}/receiver-selector-server")
endif()
configure_file("${SELECTOR_UNITS_SOURCE}/receiver-selector.service.in" "${SELECTOR_UNITS_STAGING}/receiver-selector.service"
    @ONLY)
file(INSTALL "${SELECTOR_UNITS_STAGING}/receiver-selector.service" "${SELECTOR_UNITS_SOURCE}/receiver-selector.socket"
    DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/user" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
