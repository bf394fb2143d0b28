# Installation on a Linux desktop and the Debian package.
#
# Installs the program, its desktop entry, the preset MIME type, the icon in the
# hicolor theme, AppStream metainfo and a udev rule that gives the user at the
# seat access to the unit. The udev rule and the metainfo's modalias are
# generated from the USB ids in src/controller/usb_ids.h, the one place that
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
target_compile_definitions(brk_gui PUBLIC BRK_README_PATH="${CMAKE_INSTALL_PREFIX}/${BRK_DOC_DIR}/README.md")

# Installing (and CPack) must not build every target of the tree first: the
# package needs the program alone, and packaging/build-deb.sh builds it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(BRK_APP_ID "org.brannick.MidiPedal")
set(BRK_INSTALL_COMPONENT brk_runtime)
# udev reads rules only from /usr/lib/udev/rules.d and /etc/udev/rules.d. With
# the /usr prefix (and in the package) this relative path is the former; with
# any other prefix the rule lands under the prefix and the install says how to
# copy it into /etc/udev/rules.d.
set(BRK_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Where the udev rule is installed, relative to the prefix or absolute")

# --- USB ids, read from the header the program itself compiles ----------------
set(BRK_USB_IDS_HEADER "${CMAKE_SOURCE_DIR}/src/controller/usb_ids.h")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BRK_USB_IDS_HEADER}")

# Finds the one "constexpr uint16_t <...WHAT...> = <number>;" of the header and
# returns it as four lower-case hex digits.
function(brk_read_usb_id what out)
  file(STRINGS "${BRK_USB_IDS_HEADER}" lines
       REGEX "^[ \t]*constexpr[ \t]+(std::)?uint16_t[ \t]+[A-Za-z0-9_]*${what}[A-Za-z0-9_]*[ \t]*=")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${BRK_USB_IDS_HEADER}: expected one constexpr uint16_t constant "
                        "with ${what} in its name, found ${count}")
  endif()
  # (file(STRINGS) hands the line over as a list element, its ";" escaped.)
  if(NOT lines MATCHES "=[ \t]*(0[xX][0-9a-fA-F]+|[1-9][0-9]*|0)[uU]?[ \t]*[\\]?;")
    message(FATAL_ERROR "${BRK_USB_IDS_HEADER}: cannot read the value of '${lines}'")
  endif()
  math(EXPR value "${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" hex "${value}")
  string(LENGTH "${hex}" length)
  if(length GREATER 4)
    message(FATAL_ERROR "${BRK_USB_IDS_HEADER}: ${what} id ${value} does not fit 16 bits")
  endif()
  while(length LESS 4)
    string(PREPEND hex "0")
    math(EXPR length "${length} + 1")
  endwhile()
  string(TOLOWER "${hex}" hex)
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

brk_read_usb_id(VENDOR BRK_USB_VENDOR_HEX)
brk_read_usb_id(PRODUCT BRK_USB_PRODUCT_HEX)
# The kernel's USB modalias spells the ids in upper case: usb:vVVVVpPPPPd...
string(TOUPPER "${BRK_USB_VENDOR_HEX}" vendor)
string(TOUPPER "${BRK_USB_PRODUCT_HEX}" product)
set(BRK_USB_MODALIAS "usb:v${vendor}p${product}d*")

set(BRK_DATA_DIR "${CMAKE_SOURCE_DIR}/data")
set(BRK_GENERATED_DATA_DIR "${CMAKE_BINARY_DIR}/data")
configure_file("${BRK_DATA_DIR}/70-brk-midi-pedal.rules.in"
               "${BRK_GENERATED_DATA_DIR}/70-brk-midi-pedal.rules" @ONLY)
configure_file("${BRK_DATA_DIR}/${BRK_APP_ID}.metainfo.xml.in"
               "${BRK_GENERATED_DATA_DIR}/${BRK_APP_ID}.metainfo.xml" @ONLY)

# --- install rules ---------------------------------------------------------------
install(TARGETS brk-midi-pedal RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT ${BRK_INSTALL_COMPONENT})
install(FILES "${BRK_DATA_DIR}/${BRK_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT ${BRK_INSTALL_COMPONENT})
install(FILES "${BRK_DATA_DIR}/${BRK_APP_ID}.mime.xml" RENAME "${BRK_APP_ID}.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" COMPONENT ${BRK_INSTALL_COMPONENT})
install(FILES "${BRK_GENERATED_DATA_DIR}/${BRK_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT ${BRK_INSTALL_COMPONENT})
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
load presets, and make the configuration permanent in the unit. Includes the
udev rule that gives the user at the local seat access to the unit.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only the program's own files: never whatever else a build directory may install.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${BRK_INSTALL_COMPONENT};/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_SOURCE_DIR}/packaging/postinst;${CMAKE_SOURCE_DIR}/packaging/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
