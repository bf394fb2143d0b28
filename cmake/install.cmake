# Installation on a Linux desktop and the Debian package.
#
# Installs the program, its desktop entry, the preset MIME type, the icon in the
# hicolor theme, AppStream metainfo and a udev rule that gives the user at the
# seat access to the unit; and the command-line tool brk-pedal with its manual
# page and bash completion; and the helper that installs the udev rule through pkexec,
# with its polkit action. The udev rule and the metainfo's modalias are
# generated from the USB ids in src/core/unit/usb_ids.h, the one place that
# defines them. Everything here is installed as the component brk_runtime,
# which is also exactly what the Debian package contains.

# The Debian package installs under /usr, and the program names its installed README by
# its full path: a tree configured without a prefix builds for /usr too, so that the
# package's program and its files agree. Configure with -DCMAKE_INSTALL_PREFIX=<prefix>
# to install (and name the README) elsewhere.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
endif()
include(GNUInstallDirs)
# The README goes with the program, in the package's documentation folder (named after the
# package, where GNUInstallDirs' default would take the CMake project's name): the log's hint
# for a unit that refuses to open names it by its full installed path.
set(BRK_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/brk-midi-pedal")
target_compile_definitions(brk_ui PUBLIC BRK_README_PATH="${CMAKE_INSTALL_PREFIX}/${BRK_DOC_DIR}/README.md")

# The helper that installs the udev rule through pkexec lives in the program's own libexec
# folder; the window and brk-pedal run it by its full installed path, which the polkit
# action names too (pkexec compares the two). Defined for the one file that names it.
set(BRK_UDEV_HELPER_DIR "${CMAKE_INSTALL_LIBEXECDIR}/brk-midi-pedal")
set(BRK_UDEV_HELPER_PATH "${CMAKE_INSTALL_PREFIX}/${BRK_UDEV_HELPER_DIR}/brk-midi-pedal-udev-helper")
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/core/unit/access_helper.cpp" TARGET_DIRECTORY brk_core
                            PROPERTIES COMPILE_DEFINITIONS "BRK_UDEV_HELPER_PATH=\"${BRK_UDEV_HELPER_PATH}\"")
set(BRK_POLKIT_ACTION_ID org.brannick.MidiPedal.install-udev-rule)
set(BRK_POLKIT_POLICY "${CMAKE_BINARY_DIR}/data/org.brannick.MidiPedal.policy")
configure_file("${CMAKE_SOURCE_DIR}/packaging/org.brannick.MidiPedal.policy.in" "${BRK_POLKIT_POLICY}" @ONLY)

# Installing (and CPack) must not build every target of the tree first: the
# package needs the program alone, and packaging/build-deb.sh builds it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(BRK_INSTALL_COMPONENT brk_runtime)
# udev reads rules only from /usr/lib/udev/rules.d and /etc/udev/rules.d. With
# the /usr prefix (and in the package) this relative path is the former; with
# any other prefix the rule lands under the prefix and the install says how to
# copy it into /etc/udev/rules.d.
set(BRK_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Where the udev rule is installed, relative to the prefix or absolute")

# The USB ids and the udev rule generated from them (shared with brk-pedal udev-rule).
include(${CMAKE_CURRENT_LIST_DIR}/udev_rule.cmake)

set(BRK_DATA_DIR "${CMAKE_SOURCE_DIR}/data")
# The metainfo with the USB ids filled in; cmake/translations.cmake adds its translations.
configure_file("${BRK_DATA_DIR}/${BRK_APP_ID}.metainfo.xml.in"
               "${BRK_GENERATED_DATA_DIR}/${BRK_APP_ID}.metainfo.xml.in" @ONLY)

# brk-pedal's manual page, compressed as Debian ships manual pages (-n: no name or time
# stamp in it, so that the same page gives the same bytes).
find_program(BRK_GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${BRK_GENERATED_DATA_DIR}/brk-pedal.1.gz"
  COMMAND sh -c "'${BRK_GZIP}' -9 -n -c '${BRK_DATA_DIR}/brk-pedal.1' > '${BRK_GENERATED_DATA_DIR}/brk-pedal.1.gz'"
  DEPENDS "${BRK_DATA_DIR}/brk-pedal.1"
  COMMENT "Compressing the manual page of brk-pedal"
  VERBATIM)
add_custom_target(brk-pedal-manual ALL DEPENDS "${BRK_GENERATED_DATA_DIR}/brk-pedal.1.gz")

# --- install rules ---------------------------------------------------------------
install(TARGETS brk-midi-pedal brk-pedal RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT ${BRK_INSTALL_COMPONENT})
install(FILES "${BRK_GENERATED_DATA_DIR}/brk-pedal.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT ${BRK_INSTALL_COMPONENT})
install(FILES "${BRK_DATA_DIR}/brk-pedal.bash-completion" RENAME brk-pedal
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" COMPONENT ${BRK_INSTALL_COMPONENT})
install(FILES "${BRK_DESKTOP_ENTRY}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT ${BRK_INSTALL_COMPONENT})
install(FILES "${BRK_DATA_DIR}/${BRK_APP_ID}.mime.xml" RENAME "${BRK_APP_ID}.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" COMPONENT ${BRK_INSTALL_COMPONENT})
install(FILES "${BRK_METAINFO}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT ${BRK_INSTALL_COMPONENT})
foreach(language ${BRK_LANGUAGES})
  install(FILES "${BRK_CATALOG_DIR}/${language}/LC_MESSAGES/brk-midi-pedal.mo"
          DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES" COMPONENT ${BRK_INSTALL_COMPONENT})
endforeach()
foreach(size 16 32 48 256)
  install(FILES "${BRK_DATA_DIR}/icons/brk-midi-pedal-${size}.png" RENAME brk-midi-pedal.png
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          COMPONENT ${BRK_INSTALL_COMPONENT})
endforeach()
install(FILES "${BRK_DATA_DIR}/icons/brk-midi-pedal.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        COMPONENT ${BRK_INSTALL_COMPONENT})
install(FILES "${CMAKE_SOURCE_DIR}/README.md"
        DESTINATION "${BRK_DOC_DIR}" COMPONENT ${BRK_INSTALL_COMPONENT})
install(FILES "${BRK_GENERATED_DATA_DIR}/70-brk-midi-pedal.rules"
        DESTINATION "${BRK_UDEV_RULES_DIR}" COMPONENT ${BRK_INSTALL_COMPONENT})
install(TARGETS brk-midi-pedal-udev-helper RUNTIME DESTINATION "${BRK_UDEV_HELPER_DIR}"
        COMPONENT ${BRK_INSTALL_COMPONENT})
# polkit reads actions from /usr/share/polkit-1/actions only: with another prefix the
# install says how to copy it there (below).
install(FILES "${BRK_POLKIT_POLICY}" DESTINATION "${CMAKE_INSTALL_DATADIR}/polkit-1/actions"
        COMPONENT ${BRK_INSTALL_COMPONENT})

# Evaluated at install time, so that "cmake --install --prefix ..." is honoured.
install(CODE "set(BRK_UDEV_RULES_DIR \"${BRK_UDEV_RULES_DIR}\")" COMPONENT ${BRK_INSTALL_COMPONENT})
install(CODE [[
  if(IS_ABSOLUTE "${BRK_UDEV_RULES_DIR}")
    set(rules_dir "${BRK_UDEV_RULES_DIR}")
  else()
    set(rules_dir "${CMAKE_INSTALL_PREFIX}/${BRK_UDEV_RULES_DIR}")
  endif()
  if(NOT rules_dir MATCHES "^/(usr/lib|etc)/udev/rules.d/?$")
    message(STATUS
      "Note: udev reads rules only from /usr/lib/udev/rules.d and /etc/udev/rules.d.\n"
      "   To let the desktop user open the MIDI pedal controller, copy the rule as root:\n"
      "     cp '${rules_dir}/70-brk-midi-pedal.rules' /etc/udev/rules.d/\n"
      "     udevadm control --reload-rules && udevadm trigger\n"
      "   (see \"Permissions on Linux\" in the README)")
  endif()
  if(NOT CMAKE_INSTALL_PREFIX MATCHES "^/usr/?$")
    message(STATUS
      "Note: polkit reads actions from /usr/share/polkit-1/actions only. For the window's\n"
      "   \"Allow access...\" (and brk-pedal udev-rule --install), copy the action as root:\n"
      "     cp '${CMAKE_INSTALL_PREFIX}/share/polkit-1/actions/org.brannick.MidiPedal.policy' /usr/share/polkit-1/actions/")
  endif()
]] COMPONENT ${BRK_INSTALL_COMPONENT})

# --- Debian package (cpack -G DEB, or packaging/build-deb.sh) ------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brk-midi-pedal)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Brannick")
set(CPACK_PACKAGE_CONTACT "brk-midi-pedal maintainers <maintainers@brannick.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for a USB MIDI expression-pedal controller")
set(CPACK_PACKAGE_DESCRIPTION [[
Finds the MIDI pedal controller unit on USB, reads its stored settings and
lets the user edit the response curve, filters and MIDI assignment, save and
load presets, and make the configuration permanent in the unit. The command
brk-pedal does the same from scripts, hooks and remote shells without a
display: list units, show, apply, back up and store settings, follow the
pedal, and convert presets to and from JSON. Includes the udev rule that gives
the user at the local seat access to the unit.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only the program's own files: never whatever else a build directory may install.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${BRK_INSTALL_COMPONENT};/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# "Allow access..." runs the udev rule's helper through pkexec; without it the window says so
# and the rule can still be installed by hand.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS pkexec)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_SOURCE_DIR}/packaging/postinst;${CMAKE_SOURCE_DIR}/packaging/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
