# Translations (po/): the template of every text the programs show, extracted by the target
# "pot"; a catalog per language in po/LINGUAS, compiled at build time into
# <build>/locale/<lang>/LC_MESSAGES/, where the programs in the build tree find them (and
# installed under share/locale by cmake/install.cmake); the desktop entry and the AppStream
# metadata with their translated keys merged in from the same catalogs.
find_program(BRK_XGETTEXT xgettext REQUIRED)
find_program(BRK_MSGFMT msgfmt REQUIRED)
find_program(BRK_MSGMERGE msgmerge REQUIRED)

set(BRK_PO_DIR "${CMAKE_SOURCE_DIR}/po")
set(BRK_TEMPLATE "${BRK_PO_DIR}/brk-midi-pedal.pot")
set(BRK_CATALOG_DIR "${CMAKE_BINARY_DIR}/locale")
file(STRINGS "${BRK_PO_DIR}/LINGUAS" BRK_LANGUAGES REGEX "^[a-z]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BRK_PO_DIR}/LINGUAS")

# Compiled with --check: a translation whose format directives differ from its text's fails the build.
set(BRK_CATALOGS)
foreach(language ${BRK_LANGUAGES})
  set(catalog "${BRK_CATALOG_DIR}/${language}/LC_MESSAGES/brk-midi-pedal.mo")
  add_custom_command(OUTPUT "${catalog}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${BRK_CATALOG_DIR}/${language}/LC_MESSAGES"
    COMMAND "${BRK_MSGFMT}" --check -o "${catalog}" "${BRK_PO_DIR}/${language}.po"
    DEPENDS "${BRK_PO_DIR}/${language}.po"
    COMMENT "Compiling the ${language} catalog"
    VERBATIM)
  list(APPEND BRK_CATALOGS "${catalog}")
endforeach()

set(BRK_GENERATED_DATA_DIR "${CMAKE_BINARY_DIR}/data")
set(BRK_APP_ID "org.brannick.MidiPedal")
set(BRK_PO_FILES)
foreach(language ${BRK_LANGUAGES})
  list(APPEND BRK_PO_FILES "${BRK_PO_DIR}/${language}.po")
endforeach()
set(BRK_DESKTOP_ENTRY "${BRK_GENERATED_DATA_DIR}/${BRK_APP_ID}.desktop")
add_custom_command(OUTPUT "${BRK_DESKTOP_ENTRY}"
  COMMAND "${BRK_MSGFMT}" --desktop --template "${CMAKE_SOURCE_DIR}/data/${BRK_APP_ID}.desktop.in"
          -d "${BRK_PO_DIR}" -o "${BRK_DESKTOP_ENTRY}"
  DEPENDS "${CMAKE_SOURCE_DIR}/data/${BRK_APP_ID}.desktop.in" ${BRK_PO_FILES} "${BRK_PO_DIR}/LINGUAS"
  COMMENT "Translating the desktop entry"
  VERBATIM)
# The metainfo's modalias comes from the USB ids (cmake/udev_rule.cmake) at configure time;
# its texts are translated after. po/its/ says which of its elements are translated.
set(BRK_METAINFO "${BRK_GENERATED_DATA_DIR}/${BRK_APP_ID}.metainfo.xml")
add_custom_command(OUTPUT "${BRK_METAINFO}"
  COMMAND ${CMAKE_COMMAND} -E env "GETTEXTDATADIRS=${BRK_PO_DIR}"
          "${BRK_MSGFMT}" --xml --template "${BRK_METAINFO}.in" -d "${BRK_PO_DIR}" -o "${BRK_METAINFO}"
  DEPENDS "${BRK_METAINFO}.in" ${BRK_PO_FILES} "${BRK_PO_DIR}/LINGUAS" "${BRK_PO_DIR}/its/brk-metainfo.its"
  COMMENT "Translating the AppStream metadata"
  VERBATIM)
add_custom_target(translations ALL DEPENDS ${BRK_CATALOGS} "${BRK_DESKTOP_ENTRY}" "${BRK_METAINFO}")

# The template anew from the sources, and every catalog brought up to it (new texts empty,
# changed ones fuzzy): run after adding or changing a text, then translate.
add_custom_target(pot
  COMMAND sh "${BRK_PO_DIR}/extract-template.sh" "${CMAKE_SOURCE_DIR}" "${PROJECT_VERSION}" "${BRK_TEMPLATE}"
  COMMENT "Extracting the translation template"
  VERBATIM)
add_custom_target(update-po DEPENDS pot)
foreach(language ${BRK_LANGUAGES})
  add_custom_command(TARGET update-po POST_BUILD
    COMMAND "${BRK_MSGMERGE}" --quiet --update --backup=none --add-location=file
            "${BRK_PO_DIR}/${language}.po" "${BRK_TEMPLATE}"
    VERBATIM)
endforeach()
