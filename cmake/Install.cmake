# SPDX-License-Identifier: MIT
# What an installation holds, in four components: the program (the executable, its panel module,
# the checker of documents, the native messaging host with the extension-side module, their manual
# pages, the resident panel's server and its systemd user units, the schemas of the two documents
# and of the update lines, and the licence); the development files of the host contract (the
# host's Qt-free libraries, their headers and the CMake package that finds them); and the host
# modules for Python and for Node.js.
# CPack makes a Debian package of each.
include(CMakePackageConfigHelpers)

set(SELECTOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ReceiverSelector)

# Stripping (cmake --install --strip, and CPack) as Debian strips: besides the symbols, the
# compiler's .comment and .note sections, and from the static libraries their debugging
# information, which a Debian package keeps apart. The rules run after the targets' own.
function(selector_strip_installed component)
    cmake_parse_arguments(PARSE_ARGV 1 strip "" "" "OPTIONS;FILES")
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            foreach(file ${strip_FILES})
                execute_process(COMMAND [[${CMAKE_STRIP}]] ${strip_OPTIONS} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()" COMPONENT ${component})
endfunction()

if(SELECTOR_BUILD_PROGRAM)
    install(TARGETS receiver-selector EXPORT ReceiverSelectorProgram
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    install(TARGETS receiver-selector-panel LIBRARY DESTINATION ${SELECTOR_MODULE_DIR} COMPONENT program)
    # The checker that tells a host's author what the selector refuses, beside the selector.
    install(TARGETS receiver-selector-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    install(TARGETS receiver-selector-server RUNTIME DESTINATION ${SELECTOR_SERVER_DIR} COMPONENT program)
    # The native messaging host beside the selector it starts, and the extension-side module an
    # extension author copies into an extension.
    install(TARGETS receiver-selector-native-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    install(FILES src/extension/receiver-selector.js src/extension/receiver-selector.d.ts
        DESTINATION ${CMAKE_INSTALL_DATADIR}/receiver-selector/extension COMPONENT program)
    selector_strip_installed(program OPTIONS --remove-section=.comment --remove-section=.note
        FILES ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:receiver-selector>
              ${SELECTOR_MODULE_DIR}/$<TARGET_FILE_NAME:receiver-selector-panel>
              ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:receiver-selector-check>
              ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:receiver-selector-native-host>
              ${SELECTOR_SERVER_DIR}/$<TARGET_FILE_NAME:receiver-selector-server>)
    # The resident panel's socket and service among systemd's user units, which nothing enables: a
    # person or a distribution opts in.
    install(CODE "
        set(SELECTOR_SERVER_DIR [[${SELECTOR_SERVER_DIR}]])
        set(SELECTOR_UNITS_SOURCE [[${PROJECT_SOURCE_DIR}/cmake/systemd]])
        set(SELECTOR_UNITS_STAGING [[${PROJECT_BINARY_DIR}/systemd]])
        include([[${PROJECT_SOURCE_DIR}/cmake/InstallUserUnits.cmake]])" COMPONENT program)
    # The program as the imported executable ReceiverSelector::receiver-selector, in a file of its
    # own among the development files, which the CMake package reads only where the program is
    # installed too: the development files do not need the program.
    install(EXPORT ReceiverSelectorProgram NAMESPACE ReceiverSelector:: DESTINATION ${SELECTOR_CMAKE_DIR}
        COMPONENT development)
endif()
# The manual pages go in compressed, as Debian's policy asks; -n leaves the file's name and time
# out, so that the same page always makes the same file.
foreach(page receiver-selector receiver-selector-check receiver-selector-native-host)
    set(SELECTOR_MANUAL_PAGE ${PROJECT_BINARY_DIR}/${page}.1.gz)
    add_custom_command(OUTPUT ${SELECTOR_MANUAL_PAGE}
        COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/docs/${page}.1 ${SELECTOR_MANUAL_PAGE}
        DEPENDS docs/${page}.1 VERBATIM)
    add_custom_target(compressed-manual-page-${page} ALL DEPENDS ${SELECTOR_MANUAL_PAGE})
    install(FILES ${SELECTOR_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
endforeach()
install(FILES docs/input-document.schema.json docs/selection-document.schema.json docs/update-line.schema.json
    DESTINATION ${CMAKE_INSTALL_DATADIR}/receiver-selector COMPONENT program)
if(SELECTOR_BUILD_PROGRAM)
    # The host modules, from the build tree, where they lie as they are installed; the bytecode an
    # interpreter may have left there is its own.
    install(DIRECTORY ${PROJECT_BINARY_DIR}/${SELECTOR_PYTHON_DIR}/receiver_selector
        DESTINATION ${SELECTOR_PYTHON_DIR} COMPONENT python
        FILES_MATCHING PATTERN "*.py" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)
    install(DIRECTORY ${PROJECT_BINARY_DIR}/${SELECTOR_NODE_DIR}/receiver-selector
        DESTINATION ${SELECTOR_NODE_DIR} COMPONENT node
        FILES_MATCHING PATTERN "*.js" PATTERN "*.d.ts" PATTERN "package.json")
endif()

# Each Debian package carries the licence as its copyright file and the changelog, compressed as
# the manual page is.
set(SELECTOR_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${SELECTOR_CHANGELOG}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${SELECTOR_CHANGELOG}
    DEPENDS cmake/debian/changelog VERBATIM)
add_custom_target(compressed-changelog ALL DEPENDS ${SELECTOR_CHANGELOG})
set(SELECTOR_PACKAGES development:receiver-selector-dev)
if(SELECTOR_BUILD_PROGRAM)
    list(APPEND SELECTOR_PACKAGES program:receiver-selector python:python3-receiver-selector node:node-receiver-selector)
endif()
foreach(component_package IN LISTS SELECTOR_PACKAGES)
    string(REPLACE ":" ";" component_package ${component_package})
    list(GET component_package 0 component)
    list(GET component_package 1 package)
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME copyright COMPONENT ${component})
    install(FILES ${SELECTOR_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# A host's libraries only: the selector's own side of the pipe (exchange) ends the process and
# writes its standard output, and the records' JSON mapping stays inside them.
install(TARGETS receiver-selector-records receiver-selector-host
    EXPORT ReceiverSelectorTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
selector_strip_installed(development
    OPTIONS --strip-debug --remove-section=.comment --remove-section=.note --enable-deterministic-archives
    FILES ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:receiver-selector-records>
          ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:receiver-selector-host>)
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
# from the executable and its module; receiver-selector-dev; python3-receiver-selector and
# node-receiver-selector. lintian --pedantic accepts all four as they are (the package test checks).
set(SELECTOR_DEBIAN_MAINTAINER "receiver-selector maintainers <maintainers@users.noreply.c-seed-7dc21594.example>"
    CACHE STRING "The Maintainer of the Debian packages")
set(CPACK_PACKAGE_NAME receiver-selector)
set(CPACK_PACKAGE_VENDOR "The receiver-selector developers")
set(CPACK_PACKAGE_CONTACT "${SELECTOR_DEBIAN_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
list(TRANSFORM SELECTOR_PACKAGES REPLACE ":.*" "" OUTPUT_VARIABLE CPACK_COMPONENTS_ALL)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE receiver-selector)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Maintainer scripts go in as 0755, as dpkg wants them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Each description: the synopsis on the first line, then lines CPack indents by one space, so that
# they fit Debian's 80 columns.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME receiver-selector)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
# Qt's Wayland platform plugin, for a native Wayland session; on X11 the selector needs nothing more.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "pick a cast receiver and a media type for a host program
A host program (a browser extension's native helper, say) starts
receiver-selector with one JSON document that names the receivers it knows
and every text the panel shows. The user presses the cast button of one
receiver, and the selector writes the receiver and the media type chosen as
one line of JSON on standard output. receiver-selector-check tells a host's
author what the selector would refuse in a document or an update line, and
where. receiver-selector-native-host is such a host for browser extensions
in Chromium, Chrome and Firefox, through native messaging; it registers
itself with each browser, and comes with a module for the extension's side.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME receiver-selector-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libboost-json1.81-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_RECOMMENDS "receiver-selector (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "host library and CMake package for receiver-selector
The records of the two documents that receiver-selector reads and writes,
writing the input document and reading the selection line, and a C++ class
that starts the selector on an input document and gives back the user's
selection, or that the panel was closed, or how the selector failed. The
headers are plain C++20. A host finds them with find_package(ReceiverSelector
CONFIG REQUIRED) and links ReceiverSelector::host, or asks pkg-config for
receiver-selector.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-receiver-selector)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= 3.11)")
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "receiver-selector (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/cmake/debian/python/postinst ${PROJECT_SOURCE_DIR}/cmake/debian/python/prerm)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "start receiver-selector from Python and read the choice back
The Python 3 module receiver_selector starts receiver-selector on an input
document built from typed records, reads the user's selection as soon as the
panel writes it, tells a selection, a panel closed without one and a failure
apart, and ends the panel with a grace period. Ports stay exact. It has a
blocking form and an asyncio form, and needs nothing but the standard library.")
set(CPACK_DEBIAN_NODE_PACKAGE_NAME node-receiver-selector)
set(CPACK_DEBIAN_NODE_PACKAGE_SECTION javascript)
set(CPACK_DEBIAN_NODE_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_NODE_PACKAGE_DEPENDS "nodejs (>= 18)")
set(CPACK_DEBIAN_NODE_PACKAGE_RECOMMENDS "receiver-selector (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_NODE_DESCRIPTION "start receiver-selector from Node.js and read the choice back
The Node.js module receiver-selector starts receiver-selector on an input
document, reads the user's selection as soon as the panel writes it, tells a
selection, a panel closed without one and a failure apart, and ends the panel
with a grace period. Its calls return promises, TypeScript declarations come
with it, and ports stay exact whether they are Numbers or BigInts.")
include(CPack)
