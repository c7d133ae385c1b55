# The core's layers as libraries of their own, each compiled with an include path that
# reaches only its own folder and the folders below it: an include that runs up the order
# finds no file and the build stops there, in whatever form it is written. The path of a
# layer is a folder of the build tree holding a link to each folder it may see.
# A path that climbs through a link ("text/../session/...") would reach every folder again:
# CheckLayers.cmake refuses such paths. QUILLON_CORE_DIRS gives the layers from the bottom up.

# Makes the include folder of layer afresh and gives its path in var.
function(quillon_layer_root layer var)
  list(FIND QUILLON_CORE_DIRS ${layer} top)
  if(top LESS 0)
    message(FATAL_ERROR "${layer} is no layer of the core (${QUILLON_CORE_DIRS})")
  endif()
  set(root ${CMAKE_BINARY_DIR}/layer-roots/${layer})
  file(MAKE_DIRECTORY ${root})
  # Only links are removed: a recursive removal could follow one into the sources.
  file(GLOB entries LIST_DIRECTORIES true ${root}/*)
  foreach(entry ${entries})
    if(IS_SYMLINK ${entry})
      file(REMOVE ${entry})
    endif()
  endforeach()
  foreach(index RANGE ${top})
    list(GET QUILLON_CORE_DIRS ${index} dir)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
  endforeach()
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# Compiles target's sources as files of layer.
function(quillon_layer_includes target layer)
  quillon_layer_root(${layer} root)
  target_include_directories(${target} PRIVATE ${root})
  # The core holds no Qt: nothing for moc to look at.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()
