# The Debian package (make package): what the install rules put under /usr, plus the
# copyright file and change log every Debian package carries, which a plain installation
# has no use for.
set(QUILLON_DEB_REVISION 1)
set(QUILLON_DEB_VERSION ${PROJECT_VERSION}-${QUILLON_DEB_REVISION})
set(QUILLON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillon)

# The packaged program gets the hardening Debian builds its own with: checked string and
# memory functions, and symbols bound at start so that all relocations can be read-only.
# Left to the flags given when they name it already, and to Debug builds (the sanitizers').
if(NOT CMAKE_BUILD_TYPE STREQUAL Debug AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  foreach(target ${QUILLON_CORE_LIBRARIES} quillon_ui quillon_cli quillon quillon-window)
    target_compile_definitions(${target} PRIVATE _FORTIFY_SOURCE=2)
  endforeach()
endif()
target_link_options(quillon PRIVATE LINKER:-z,relro,-z,now)
target_link_options(quillon-window PRIVATE LINKER:-z,relro,-z,now)

# A package whose change log names another version would misstate what it holds.
file(STRINGS packaging/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^quillon \\(${QUILLON_DEB_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog must start with an entry for ${QUILLON_DEB_VERSION}")
endif()

add_custom_command(OUTPUT changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog changelog.Debian
  COMMAND gzip -9nf changelog.Debian
  DEPENDS packaging/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS changelog.Debian.gz)

# Only the package installs these: the component is left out of a plain `cmake --install`.
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${QUILLON_DOC_DIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/lintian-overrides RENAME quillon
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)
# The package carries the browser page, so that `quillon --web` works from an installation:
# the page is built (or brought up to date) with emscripten when the package is made, and a
# package is never made without it. QUILLON_WEB_JOBS gives the build's jobs.
install(CODE "
  set(jobs \$ENV{QUILLON_WEB_JOBS})
  if(NOT jobs)
    set(jobs 2)
  endif()
  execute_process(COMMAND sh ${CMAKE_SOURCE_DIR}/tools/build-web.sh ${CMAKE_BINARY_DIR} \${jobs}
                  RESULT_VARIABLE built)
  if(NOT built EQUAL 0 OR NOT EXISTS ${CMAKE_BINARY_DIR}/web/index.html)
    message(FATAL_ERROR \"The browser page could not be built for the package\")
  endif()
" COMPONENT debian EXCLUDE_FROM_ALL)
install(DIRECTORY ${CMAKE_BINARY_DIR}/web DESTINATION ${QUILLON_APP_DIR}
        COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "Quillon developers <quillon@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "previewer for the interface skins of a game client")
set(CPACK_PACKAGE_DESCRIPTION [=[
Quillon shows the interface skins of an online game client as the game does.
A skin is a folder of small BMP and JPEG pictures, pieces of window frames
and buttons, and a definition file says how every game window is assembled
from them.
.
Quillon composes all windows of a skin on one scene, lets the author drag
them, hover and press buttons, switch saved layouts and magnify the scene,
and checks the skin's pictures for unreadable files, wrong colour depths and
sizes. Without a display it renders scenes to PNG and checks skins from the
command line, and it exports a skin as a browser page that shows it without
any install.]=])

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUILLON_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from the binary; the fonts its text parts are drawn with do not show
# there, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-dejavu-core")

include(CPack)
