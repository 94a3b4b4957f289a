# Installing the game: the program, its assets, and what a desktop needs to list it in its menu
# (desktop entry, icons, metadata) and a system to document it (man page, copyright, changelog).
set(MATCH3_DESKTOP_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(MATCH3_DESKTOP_BUILD ${CMAKE_BINARY_DIR}/desktop)
set(MATCH3_SCREENSHOTS "https://monstermatch.net/screens" CACHE STRING
    "Where the pictures of docs/screens are published, for the desktop's software centres")

if(TARGET match3)
  install(TARGETS match3 RUNTIME DESTINATION ${MATCH3_INSTALL_BINDIR})
endif()
if(TARGET match3-http)
  install(TARGETS match3-http LIBRARY DESTINATION ${MATCH3_INSTALL_MODULEDIR})
endif()
# The game's own files only: pictures, sheets, sounds, the levels (maps named world-level), their
# tile sets and the time table. A designer's work in progress (a map of another name) and the
# Tiled project stay behind.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${MATCH3_INSTALL_DATADIR}/assets
        FILES_MATCHING PATTERN "*.png" PATTERN "*.jpg" PATTERN "*.plist" PATTERN "*.mp3" PATTERN "*.wav"
        PATTERN "*.tsx" PATTERN "timeset.json" REGEX "/[0-9]+-[0-9]+\\.tmx$")
# A distribution's package installs the documents its own way (Debian's from debian/).
option(MATCH3_INSTALL_DOCS "Install the player's README, the level guide, the copyright and the changelog" ON)
# The desktop entry starts the program by this command; empty: by its full path in the prefix the
# files are installed into (cmake --install --prefix P gives Exec=P/games/match3), so a prefix of
# one's own (~/.local) starts from its menu entry. A package that puts the program on PATH sets
# "match3".
set(MATCH3_DESKTOP_EXEC "" CACHE STRING "The desktop entry's command (empty: the installed program's full path)")

configure_file(${MATCH3_DESKTOP_SOURCE}/match3.metainfo.xml.in
               ${MATCH3_DESKTOP_BUILD}/${MATCH3_APP_ID}.metainfo.xml @ONLY)
configure_file(${MATCH3_DESKTOP_SOURCE}/match3.6.in ${MATCH3_DESKTOP_BUILD}/match3.6 @ONLY)
install(FILES ${MATCH3_DESKTOP_BUILD}/${MATCH3_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The desktop entry. Its Exec line is the fixed command, or the program's full path in the prefix
# written when the files are installed (cmake --install --prefix may name another than the
# configured one); the build folder's copy, which the validation test reads, has the configured
# prefix's.
include(${MATCH3_DESKTOP_SOURCE}/DesktopExec.cmake)
set(MATCH3_DESKTOP_EXEC_LINE "@MATCH3_DESKTOP_EXEC_LINE@")
configure_file(${MATCH3_DESKTOP_SOURCE}/match3.desktop.in ${MATCH3_DESKTOP_BUILD}/entry.desktop.in @ONLY)
set(MATCH3_DESKTOP_EXEC_LINE "${MATCH3_DESKTOP_EXEC}")
if(NOT MATCH3_DESKTOP_EXEC)
  match3_desktop_exec_line(MATCH3_DESKTOP_EXEC_LINE "${CMAKE_INSTALL_PREFIX}/${MATCH3_INSTALL_BINDIR}/match3")
endif()
configure_file(${MATCH3_DESKTOP_BUILD}/entry.desktop.in ${MATCH3_DESKTOP_BUILD}/${MATCH3_APP_ID}.desktop @ONLY)
if(MATCH3_DESKTOP_EXEC)
  install(FILES ${MATCH3_DESKTOP_BUILD}/${MATCH3_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
else()
  set(installed_entry ${MATCH3_DESKTOP_BUILD}/installed/${MATCH3_APP_ID}.desktop)
  install(CODE "
    include(\"${MATCH3_DESKTOP_SOURCE}/DesktopExec.cmake\")
    match3_desktop_exec_line(MATCH3_DESKTOP_EXEC_LINE \"\${CMAKE_INSTALL_PREFIX}/${MATCH3_INSTALL_BINDIR}/match3\")
    configure_file(\"${MATCH3_DESKTOP_BUILD}/entry.desktop.in\" \"${installed_entry}\" @ONLY)")
  install(FILES ${installed_entry} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
endif()

# The art tools draw the icon at every size as icons/icon_<size>.png.
file(GLOB MATCH3_ICONS CONFIGURE_DEPENDS ${MATCH3_DESKTOP_SOURCE}/icons/icon_*.png)
foreach(icon ${MATCH3_ICONS})
  string(REGEX MATCH "icon_([0-9]+)\\.png$" _ ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${CMAKE_MATCH_1}x${CMAKE_MATCH_1}/apps
          RENAME ${MATCH3_APP_ID}.png)
endforeach()

# One version: the project's is the Debian changelog's newest.
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog MATCH3_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT MATCH3_CHANGELOG_TOP MATCHES "^match3 \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog's newest entry (${MATCH3_CHANGELOG_TOP}) is not version ${PROJECT_VERSION}")
endif()

# The man page, the player's README and the changelog compressed, without a time stamp. The
# copyright and the changelog are the Debian package's own (debian/), one of each for every kind of
# install.
foreach(doc match3.6 README changelog)
  if(doc STREQUAL "match3.6")
    set(source ${MATCH3_DESKTOP_BUILD}/match3.6)
  elseif(doc STREQUAL "README")
    set(source ${MATCH3_DESKTOP_SOURCE}/README)
  else()
    set(source ${CMAKE_SOURCE_DIR}/debian/changelog)
  endif()
  add_custom_command(OUTPUT ${MATCH3_DESKTOP_BUILD}/${doc}.gz
                     COMMAND gzip -9n -c ${source} > ${MATCH3_DESKTOP_BUILD}/${doc}.gz
                     DEPENDS ${source} VERBATIM)
endforeach()
add_custom_target(match3_docs ALL DEPENDS ${MATCH3_DESKTOP_BUILD}/match3.6.gz ${MATCH3_DESKTOP_BUILD}/README.gz
                                          ${MATCH3_DESKTOP_BUILD}/changelog.gz)
install(FILES ${MATCH3_DESKTOP_BUILD}/match3.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
if(MATCH3_INSTALL_DOCS)
  # The player's README and the level designer's guide, which the man page points to.
  install(FILES ${MATCH3_DESKTOP_BUILD}/README.gz ${CMAKE_SOURCE_DIR}/docs/levels.md
                ${CMAKE_SOURCE_DIR}/debian/copyright ${MATCH3_DESKTOP_BUILD}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/levels DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
