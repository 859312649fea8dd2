# The layers, held by the build. No library sees the project root: each one's headers are
# linked, at their project paths ("host/win/win.h"), into an include folder of its own in the
# build tree, which only the library and what links it see. So a library includes only its own
# headers and those of the layers it links, and an include of a layer above it fails to
# compile ("No such file or directory"), as does one of a layer it forgot to link.
#
#   kolra_layer(TARGET [DIRECTORIES dir...])
#
# publishes the headers directly in each directory (default: the calling CMakeLists.txt's
# own), not those of subdirectories, which are libraries of their own.
function(kolra_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "DIRECTORIES")
  if(NOT layer_DIRECTORIES)
    set(layer_DIRECTORIES ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  # Made again at every configure, so that a moved or removed header leaves no link behind.
  file(REMOVE_RECURSE ${root})
  foreach(directory ${layer_DIRECTORIES})
    file(GLOB headers CONFIGURE_DEPENDS ${directory}/*.h)
    foreach(header ${headers})
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
      get_filename_component(folder ${root}/${path} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${header} ${root}/${path} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
