# scene3d_layer(<name> DIRS <dir>... [LINKS <target>...])
# One library per architectural layer, made of every source in its folders.
# A layer with no sources yet is an interface library, so that dependents still link.
function(scene3d_layer name)
  cmake_parse_arguments(L "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  set(target scene3d_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope}
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:include>
    $<INSTALL_INTERFACE:include/scene3d>)
  target_link_libraries(${target} ${scope} ${L_LINKS})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name} OUTPUT_NAME scene3d_${name})
  add_library(scene3d::${name} ALIAS ${target})
  set_property(GLOBAL APPEND PROPERTY SCENE3D_LAYERS ${target})
  set_property(GLOBAL APPEND PROPERTY SCENE3D_LAYER_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# scene3d_engine_folder(<folder> DIRS <dir>... [USES <folder>...] [LINKS <target>...])
# One library per engine folder. It compiles against a tree that holds only its own folder
# and the folders it USES, so an include that runs the wrong way (the core reaching up into
# loading, say) does not compile; and a program linking the whole folder with only those
# folders must link, so a call that runs the wrong way does not link either.
function(scene3d_engine_folder folder)
  cmake_parse_arguments(F "" "" "DIRS;USES;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS F_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(target scene3d_engine_${folder})
  set(tree ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${tree}/engine)
  foreach(seen IN LISTS folder F_USES)
    if(NOT EXISTS ${tree}/engine/${seen})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${seen} ${tree}/engine/${seen} SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PRIVATE ${tree})
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:include>)
  set(deps)
  foreach(used IN LISTS F_USES)
    list(APPEND deps scene3d_engine_${used})
  endforeach()
  target_link_libraries(${target} PUBLIC ${deps} ${F_LINKS})
  set_target_properties(${target} PROPERTIES EXPORT_NAME engine_${folder}
    OUTPUT_NAME scene3d_engine_${folder})
  set_property(GLOBAL APPEND PROPERTY SCENE3D_LAYERS ${target})
  set_property(GLOBAL APPEND PROPERTY SCENE3D_ENGINE_FOLDERS ${target})

  add_executable(links_alone_${folder} ${PROJECT_SOURCE_DIR}/cmake/links_alone.cpp)
  target_link_libraries(links_alone_${folder} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>" ${deps} ${F_LINKS})
endfunction()
