# ventrix_layer(<target> [deps...]): a static library of every *.cpp in the current folder.
# A layer with no sources yet is an interface library, so the layers above can link it already.
# ventrix_folder_chain(<target> FOLDERS <folders...> BELOW <deps...>): a layer cut into folders,
# a static library <target>_<folder> per folder (every *.cpp in and under it) that links only
# the folder before it in the list (the first links BELOW), and <target> an interface library
# over them all for the layers above. The order of the folders is checked on every include by
# the test include_order (scripts/check-include-order.py).
# Every library made here is listed in the global property VENTRIX_LAYER_TARGETS (the fuzz
# build instruments them).
function(ventrix_layer_from target sources)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${ARGN})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY VENTRIX_LAYER_TARGETS ${target})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARGN})
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

function(ventrix_layer target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  ventrix_layer_from(${target} "${sources}" ${ARGN})
endfunction()

function(ventrix_folder_chain target)
  cmake_parse_arguments(PARSE_ARGV 1 chain "" "" "FOLDERS;BELOW")
  set(below ${chain_BELOW})
  foreach(folder ${chain_FOLDERS})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    ventrix_layer_from(${target}_${folder} "${sources}" ${below})
    set(below ${target}_${folder})
  endforeach()
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${below})
endfunction()
