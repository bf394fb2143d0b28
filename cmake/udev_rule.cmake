# The unit's USB ids, read from the header the programs compile, and the udev rule
# generated from them: build/data/70-brk-midi-pedal.rules, which the install rules and
# the package install, and BRK_UDEV_RULE_TEXT, the same text that brk-pedal udev-rule
# prints. Included before the programs are defined and again by install.cmake.
include_guard(GLOBAL)

# --- USB ids, read from the header the program itself compiles ----------------
set(BRK_USB_IDS_HEADER "${CMAKE_SOURCE_DIR}/src/core/unit/usb_ids.h")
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

# --- the udev rule ---------------------------------------------------------------
set(BRK_UDEV_RULE_FILE 70-brk-midi-pedal.rules)
set(BRK_UDEV_RULE "${CMAKE_BINARY_DIR}/data/${BRK_UDEV_RULE_FILE}")
configure_file("${CMAKE_SOURCE_DIR}/data/${BRK_UDEV_RULE_FILE}.in" "${BRK_UDEV_RULE}" @ONLY)
file(READ "${BRK_UDEV_RULE}" BRK_UDEV_RULE_TEXT)
