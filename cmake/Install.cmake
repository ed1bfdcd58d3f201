# SPDX-License-Identifier: MIT
# What an installation holds, in two components: the program (the executable, its panel module,
# the manual page, the schemas of the two documents and the licence) and the development files of
# the host contract (the host's Qt-free libraries, their headers and the CMake package that finds
# them).
# CPack makes a Debian package of each.
include(CMakePackageConfigHelpers)

set(SELECTOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ReceiverSelector)

if(SELECTOR_BUILD_PROGRAM)
    install(TARGETS receiver-selector EXPORT ReceiverSelectorProgram
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    install(TARGETS receiver-selector-panel LIBRARY DESTINATION ${SELECTOR_MODULE_DIR} COMPONENT program)
    # The program as the imported executable ReceiverSelector::receiver-selector, in a file of its
    # own among the development files, which the CMake package reads only where the program is
    # installed too: the development files do not need the program.
    install(EXPORT ReceiverSelectorProgram NAMESPACE ReceiverSelector:: DESTINATION ${SELECTOR_CMAKE_DIR}
        COMPONENT development)
endif()
# The manual page goes in compressed, as Debian's policy asks; -n leaves the file's name and time
# out, so that the same page always makes the same file.
set(SELECTOR_MANUAL_PAGE ${PROJECT_BINARY_DIR}/receiver-selector.1.gz)
add_custom_command(OUTPUT ${SELECTOR_MANUAL_PAGE}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/docs/receiver-selector.1 ${SELECTOR_MANUAL_PAGE}
    DEPENDS docs/receiver-selector.1 VERBATIM)
add_custom_target(compressed-manual-page ALL DEPENDS ${SELECTOR_MANUAL_PAGE})
install(FILES ${SELECTOR_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES docs/input-document.schema.json docs/selection-document.schema.json
    DESTINATION ${CMAKE_INSTALL_DATADIR}/receiver-selector COMPONENT program)
# Each Debian package carries the licence as its copyright file.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/receiver-selector RENAME copyright
    COMPONENT program)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/receiver-selector-dev RENAME copyright
    COMPONENT development)

# A host's libraries only: the selector's own side of the pipe (exchange) ends the process and
# writes its standard output, and the records' JSON mapping stays inside them.
install(TARGETS receiver-selector-records receiver-selector-host
    EXPORT ReceiverSelectorTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
foreach(layer records host)
    install(DIRECTORY src/${layer}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
endforeach()
install(CODE "
    set(SELECTOR_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
    set(SELECTOR_INCLUDEDIR [[${CMAKE_INSTALL_INCLUDEDIR}]])
    set(SELECTOR_HEADER_TEMPLATE [[${PROJECT_SOURCE_DIR}/cmake/InstalledSelector.h.in]])
    set(SELECTOR_HEADER_STAGING [[${PROJECT_BINARY_DIR}/installed-selector]])
    include([[${PROJECT_SOURCE_DIR}/cmake/InstallSelectorHeader.cmake]])" COMPONENT development)
install(EXPORT ReceiverSelectorTargets NAMESPACE ReceiverSelector:: DESTINATION ${SELECTOR_CMAKE_DIR}
    COMPONENT development)
set(SELECTOR_PROGRAM_FILE ${CMAKE_INSTALL_BINDIR}/receiver-selector)
configure_package_config_file(cmake/ReceiverSelectorConfig.cmake.in
    ${PROJECT_BINARY_DIR}/ReceiverSelectorConfig.cmake INSTALL_DESTINATION ${SELECTOR_CMAKE_DIR}
    PATH_VARS SELECTOR_PROGRAM_FILE)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ReceiverSelectorConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ReceiverSelectorConfig.cmake
    ${PROJECT_BINARY_DIR}/ReceiverSelectorConfigVersion.cmake
    DESTINATION ${SELECTOR_CMAKE_DIR} COMPONENT development)

# The same libraries through pkg-config (Boost.JSON, which Debian ships without a pkg-config file,
# is named among the libraries).
file(RELATIVE_PATH SELECTOR_PKGCONFIG_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" SELECTOR_PKGCONFIG_TO_PREFIX "${SELECTOR_PKGCONFIG_TO_PREFIX}")
configure_file(cmake/receiver-selector.pc.in ${PROJECT_BINARY_DIR}/receiver-selector.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/receiver-selector.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT development)

# cpack -G DEB in the build tree: receiver-selector, with the dependencies dpkg-shlibdeps computes
# from the executable and its module, and receiver-selector-dev.
set(CPACK_PACKAGE_NAME receiver-selector)
set(CPACK_PACKAGE_VENDOR "The receiver-selector developers")
set(CPACK_PACKAGE_CONTACT "The receiver-selector developers <receiver-selector@localhost>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME receiver-selector)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
# Qt's Wayland platform plugin, for a native Wayland session; on X11 the selector needs nothing more.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS qt6-wayland)
# The first line is the synopsis; CPack indents the others.
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "pick a cast receiver and a media type for a host program
A host program (a browser extension's native helper, say) starts receiver-selector with one JSON
document that names the receivers it knows and every text the panel shows. The user presses the
cast button of one receiver, and the selector writes the receiver and the media type chosen as one
line of JSON on standard output.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME receiver-selector-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libboost-json1.81-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_RECOMMENDS "receiver-selector (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "host library and CMake package for receiver-selector
The records of the two documents that receiver-selector reads and writes, writing the input
document and reading the selection line, and a C++ class that starts the selector on an input
document and gives back the user's selection, or that the panel was closed, or how the selector
failed. The headers are plain C++20. A host finds them with find_package(ReceiverSelector CONFIG
REQUIRED) and links ReceiverSelector::host, or asks pkg-config for receiver-selector.")
include(CPack)
