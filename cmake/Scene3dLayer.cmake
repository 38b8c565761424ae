# Every layer compiles against a tree of its own that holds only its folder and the folders it
# may use, so an include that runs the wrong way does not compile; and a program linking the
# whole layer with only the layers below it must link, so a call that runs the wrong way does
# not link either. No layer hands the source tree on to what links it: the tests, benchmarks
# and fuzz targets, which may reach every layer, name it themselves.

# scene3d_source_tree(<target> <tree> <path>...)
# Compiles target against build/layers/<tree>, which holds links to the given source folders
# (relative to the project) and to the umbrella header scene3d/<path>.h of each that has one.
# Targets naming the same tree share it.
function(scene3d_source_tree target tree)
  set(root ${PROJECT_BINARY_DIR}/layers/${tree})
  get_property(made GLOBAL PROPERTY SCENE3D_TREE_${tree})
  if(NOT made)
    # Made afresh at every configure, so a folder taken off the list leaves the tree.
    file(REMOVE_RECURSE ${root})
    set_property(GLOBAL PROPERTY SCENE3D_TREE_${tree} TRUE)
  endif()
  foreach(path IN LISTS ARGN)
    set(links ${path})
    if(EXISTS ${PROJECT_SOURCE_DIR}/include/scene3d/${path}.h)
      list(APPEND links scene3d/${path}.h)
    endif()
    foreach(link IN LISTS links)
      set(source ${PROJECT_SOURCE_DIR}/${link})
      if(NOT EXISTS ${source})
        set(source ${PROJECT_SOURCE_DIR}/include/${link})
      endif()
      if(NOT EXISTS ${root}/${link})
        get_filename_component(parent ${root}/${link} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${source} ${root}/${link} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# scene3d_links_alone(<name> <library> <target>...)
# links_alone_<name>: the whole library linked with only the given targets.
function(scene3d_links_alone name library)
  add_executable(links_alone_${name} ${PROJECT_SOURCE_DIR}/cmake/links_alone.cpp)
  target_link_libraries(links_alone_${name} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>" ${ARGN})
endfunction()

# The include directories of the installed package; in the build, a layer gives none.
function(scene3d_installed_includes target scope)
  target_include_directories(${target} ${scope}
    $<INSTALL_INTERFACE:include>
    $<INSTALL_INTERFACE:include/scene3d>)
endfunction()

# scene3d_layer(<name> DIRS <dir>... [SEES <path>...] [LINKS <target>...])
# One library per architectural layer, made of every source in its folders. It sees its own
# folder and the source folders SEES names (the layers it uses, whose libraries LINKS names).
# A layer with no sources yet is an interface library, so that dependents still link.
function(scene3d_layer name)
  cmake_parse_arguments(L "" "" "DIRS;SEES;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  set(target scene3d_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
    file(RELATIVE_PATH own ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    scene3d_source_tree(${target} ${name} ${own} ${L_SEES})
    scene3d_links_alone(${name} ${target} ${L_LINKS})
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  scene3d_installed_includes(${target} INTERFACE)
  target_link_libraries(${target} ${scope} ${L_LINKS})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name} OUTPUT_NAME scene3d_${name})
  add_library(scene3d::${name} ALIAS ${target})
  set_property(GLOBAL APPEND PROPERTY SCENE3D_LAYERS ${target})
  set_property(GLOBAL APPEND PROPERTY SCENE3D_LAYER_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# scene3d_engine_folder(<folder> DIRS <dir>... [USES <folder>...] [LINKS <target>...])
# One library per engine folder, seeing and linking only itself and the folders it USES.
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
  add_library(${target} STATIC ${sources})
  set(seen)
  set(deps)
  foreach(used IN LISTS folder F_USES)
    list(APPEND seen engine/${used})
  endforeach()
  foreach(used IN LISTS F_USES)
    list(APPEND deps scene3d_engine_${used})
  endforeach()
  scene3d_source_tree(${target} ${folder} ${seen})
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:include>)
  target_link_libraries(${target} PUBLIC ${deps} ${F_LINKS})
  set_target_properties(${target} PROPERTIES EXPORT_NAME engine_${folder}
    OUTPUT_NAME scene3d_engine_${folder})
  set_property(GLOBAL APPEND PROPERTY SCENE3D_LAYERS ${target})
  set_property(GLOBAL APPEND PROPERTY SCENE3D_ENGINE_FOLDERS ${target})
  scene3d_links_alone(${folder} ${target} ${deps} ${F_LINKS})
endfunction()
