# Desktop integration: installs into a temporary DESTDIR and validates what a
# desktop and udev will read, and builds and inspects the Debian package.

add_executable(desktop_print_usb_ids desktop/print_usb_ids.cpp)
target_include_directories(desktop_print_usb_ids PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(desktop_print_usb_ids PRIVATE ${BRK_WARNINGS})

set(BRK_CHECK_INSTALL ${CMAKE_CURRENT_SOURCE_DIR}/desktop/check_install.sh)
add_test(NAME desktop.install
         COMMAND sh ${BRK_CHECK_INSTALL} install ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                 $<TARGET_FILE:desktop_print_usb_ids>)
add_test(NAME desktop.deb
         COMMAND sh ${BRK_CHECK_INSTALL} deb ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                 $<TARGET_FILE:desktop_print_usb_ids>)
set_tests_properties(desktop.install desktop.deb PROPERTIES LABELS desktop TIMEOUT 300)
set_tests_properties(desktop.deb PROPERTIES COST 900)  # long: started first
