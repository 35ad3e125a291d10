# ventrix_layer(<target> [deps...]): a static library of every *.cpp in the current folder.
# A layer with no sources yet is an interface library, so the layers above can link it already.
# ventrix_layer_tree(<target> [deps...]) takes the *.cpp of the folder and of its subfolders:
# a layer cut into folders for reading stays one library.
function(ventrix_layer_from target sources)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${ARGN})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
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

function(ventrix_layer_tree target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  ventrix_layer_from(${target} "${sources}" ${ARGN})
endfunction()
