# The layer graph of cmake/layers.txt as CMake: glidepane_layer(name ...) makes
# the static library of src/<name>, linked to the layers below it. Shared by
# the Linux build and the Windows build of the core (cmake/windows).
set(GLIDEPANE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH GLIDEPANE_ROOT)
file(STRINGS ${GLIDEPANE_ROOT}/cmake/layers.txt GLIDEPANE_LAYER_LINES REGEX "^[a-z]+:")
foreach(line ${GLIDEPANE_LAYER_LINES})
  string(REGEX MATCH "^([a-z]+):(.*)$" _ "${line}")
  set(layer ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" below)
  string(REGEX REPLACE "[ \t]+" ";" below "${below}")
  set(GLIDEPANE_LAYER_BELOW_${layer} ${below})
endforeach()
function(glidepane_layer name)
  cmake_parse_arguments(LAYER "QT" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${GLIDEPANE_ROOT}/src/${name}/*.cpp ${GLIDEPANE_ROOT}/src/${name}/*.h)
  list(FILTER sources EXCLUDE REGEX ".*/src/app/main\\.cpp$")
  add_library(glidepane_${name} STATIC ${sources} ${LAYER_UNPARSED_ARGUMENTS})
  target_include_directories(glidepane_${name} PUBLIC ${GLIDEPANE_ROOT}/src)
  list(TRANSFORM GLIDEPANE_LAYER_BELOW_${name} PREPEND glidepane_ OUTPUT_VARIABLE below)
  target_link_libraries(glidepane_${name} PUBLIC ${below} ${LAYER_DEPENDS})
  if(LAYER_QT)
    set_target_properties(glidepane_${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_compile_definitions(glidepane_${name} PUBLIC QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING)
  endif()
endfunction()

# The venue page's files built into the server as a C++ source.
function(glidepane_page_files output)
  file(GLOB page_files CONFIGURE_DEPENDS ${GLIDEPANE_ROOT}/src/webserver/page/*)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/PageFiles.cpp)
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${GLIDEPANE_ROOT}/src/webserver/page -DOUTPUT=${cpp} -P ${GLIDEPANE_ROOT}/cmake/EmbedPage.cmake
    DEPENDS ${page_files} ${GLIDEPANE_ROOT}/cmake/EmbedPage.cmake
    COMMENT "Building the venue page into the program")
  set(${output} ${cpp} PARENT_SCOPE)
endfunction()
