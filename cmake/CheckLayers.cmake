# Fails when a file of a core folder includes a Qt header or a header of a front end, so
# that the core stays buildable and testable without Qt and without a window; and when a
# headless front end (the command line) includes Qt or a header of another front end, so
# that it runs where no display and no Qt plugin is.
# Within the core, CORE_DIRS give the layers from the bottom up: a folder may include its
# own and lower layers only, so that each layer builds and tests over the ones below it.
# A path that climbs out of its folder ("../") would pass any such rule, and is refused.
# Called with SOURCE_DIR, CORE_DIRS, FRONT_DIRS and HEADLESS_DIRS (lists separated by ";").
function(bad_include_pattern var fronts)
  set(alternatives "")
  foreach(dir ${fronts})
    list(APPEND alternatives "${dir}/")
  endforeach()
  list(JOIN alternatives "|" joined)
  set(${var} "^[ \t]*#[ \t]*include[ \t]*(<Q|<qt|[<\"](${joined})|[<\"][^>\"]*\\.\\./)" PARENT_SCOPE)
endfunction()

set(offences "")
# Appends to offences every include of the folder's files that matches pattern.
function(check_folder dir pattern)
  file(GLOB files "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "${pattern}")
    foreach(line ${lines})
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      string(APPEND offences "\n  src/${rel}: ${line}")
    endforeach()
  endforeach()
  set(offences "${offences}" PARENT_SCOPE)
endfunction()

set(higher ${CORE_DIRS})
foreach(dir ${CORE_DIRS})
  list(REMOVE_ITEM higher ${dir})
  bad_include_pattern(core_pattern "${FRONT_DIRS};${higher}")
  check_folder(${dir} "${core_pattern}")
  file(GLOB subdirs LIST_DIRECTORIES true "${SOURCE_DIR}/${dir}/*")
  foreach(sub ${subdirs})
    if(IS_DIRECTORY "${sub}")
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${sub}")
      string(APPEND offences "\n  src/${rel}: a core folder holds no folder of its own")
    endif()
  endforeach()
endforeach()

foreach(dir ${HEADLESS_DIRS})
  set(others ${FRONT_DIRS})
  list(REMOVE_ITEM others ${dir})
  bad_include_pattern(headless_pattern "${others}")
  check_folder(${dir} "${headless_pattern}")
endforeach()

if(offences)
  message(FATAL_ERROR "The core must not include Qt, a front end or a higher layer of its own "
                      "(${CORE_DIRS}, from the bottom up), nor the command line Qt or the "
                      "windows:${offences}")
endif()
