# Installing the game: the program, its assets, and what a desktop needs to list it in its menu
# (desktop entry, icons, metadata) and a system to document it (man page, copyright, changelog).
set(MATCH3_DESKTOP_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(MATCH3_DESKTOP_BUILD ${CMAKE_BINARY_DIR}/desktop)
set(MATCH3_SCREENSHOTS "https://monstermatch.net/screens" CACHE STRING
    "Where the pictures of docs/screens are published, for the desktop's software centres")

if(TARGET match3)
  install(TARGETS match3 RUNTIME DESTINATION ${MATCH3_INSTALL_BINDIR})
endif()
# The game's own files only: pictures, sheets, sounds, the levels (maps named world-level), their
# tile sets and the time table. A designer's work in progress (a map of another name) and the
# Tiled project stay behind.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${MATCH3_INSTALL_DATADIR}/assets
        FILES_MATCHING PATTERN "*.png" PATTERN "*.jpg" PATTERN "*.plist" PATTERN "*.mp3" PATTERN "*.wav"
        PATTERN "*.tsx" PATTERN "timeset.json" REGEX "/[0-9]+-[0-9]+\\.tmx$")
# The README (the driver, the bot, the balance report) and the level designer's guide, which the
# man page points to.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/levels.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/levels DESTINATION ${CMAKE_INSTALL_DOCDIR})

configure_file(${MATCH3_DESKTOP_SOURCE}/match3.desktop.in ${MATCH3_DESKTOP_BUILD}/${MATCH3_APP_ID}.desktop @ONLY)
configure_file(${MATCH3_DESKTOP_SOURCE}/match3.metainfo.xml.in
               ${MATCH3_DESKTOP_BUILD}/${MATCH3_APP_ID}.metainfo.xml @ONLY)
configure_file(${MATCH3_DESKTOP_SOURCE}/match3.6.in ${MATCH3_DESKTOP_BUILD}/match3.6 @ONLY)
install(FILES ${MATCH3_DESKTOP_BUILD}/${MATCH3_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${MATCH3_DESKTOP_BUILD}/${MATCH3_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The art tools draw the icon at every size as icons/icon_<size>.png.
file(GLOB MATCH3_ICONS CONFIGURE_DEPENDS ${MATCH3_DESKTOP_SOURCE}/icons/icon_*.png)
foreach(icon ${MATCH3_ICONS})
  string(REGEX MATCH "icon_([0-9]+)\\.png$" _ ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${CMAKE_MATCH_1}x${CMAKE_MATCH_1}/apps
          RENAME ${MATCH3_APP_ID}.png)
endforeach()

# Debian wants the man page and the changelog compressed, without a time stamp.
foreach(doc match3.6 changelog)
  if(doc STREQUAL "match3.6")
    set(source ${MATCH3_DESKTOP_BUILD}/match3.6)
  else()
    set(source ${MATCH3_DESKTOP_SOURCE}/${doc})
  endif()
  add_custom_command(OUTPUT ${MATCH3_DESKTOP_BUILD}/${doc}.gz
                     COMMAND gzip -9n -c ${source} > ${MATCH3_DESKTOP_BUILD}/${doc}.gz
                     DEPENDS ${source} VERBATIM)
endforeach()
add_custom_target(match3_docs ALL DEPENDS ${MATCH3_DESKTOP_BUILD}/match3.6.gz ${MATCH3_DESKTOP_BUILD}/changelog.gz)
install(FILES ${MATCH3_DESKTOP_BUILD}/match3.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${MATCH3_DESKTOP_SOURCE}/copyright ${MATCH3_DESKTOP_BUILD}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
