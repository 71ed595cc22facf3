set(ORLUNE_CONTENTS ${PROJECT_BINARY_DIR}/Orlune.app/Contents)

# Adds those of the folders that have a build file here.
function(orlune_add_folders)
    foreach(folder ${ARGN})
        file(GLOB buildFile CONFIGURE_DEPENDS ${folder}/CMakeLists.txt)
        if(buildFile)
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()

# The current folder's files that match the patterns, less those of subfolders that are built on their own.
function(orlune_glob result)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${ARGN})
    file(GLOB_RECURSE buildFiles RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CMakeLists.txt)
    list(REMOVE_ITEM buildFiles CMakeLists.txt)
    foreach(buildFile ${buildFiles})
        cmake_path(GET buildFile PARENT_PATH subfolder)
        list(FILTER files EXCLUDE REGEX "^${subfolder}/")
    endforeach()
    set(${result} ${files} PARENT_SCOPE)
endfunction()

# Parsing Qt takes longer than compiling most of our files, so it is done once for each kind of target.
function(orlune_precompiled_headers name)
    cmake_parse_arguments(arg "" "" "HEADERS;LINKS" ${ARGN})
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE Qt6::Core QCoro6::Coro ${arg_LINKS})
    target_precompile_headers(${name} PRIVATE <QCoroTask> <QFile> <QJsonArray> <QJsonObject> <QObject> <QStringList>
        <QVariant> <algorithm> <array> <chrono> <functional> <memory> <optional> <span> <variant> ${arg_HEADERS})
endfunction()

orlune_precompiled_headers(CoreHeaders)
orlune_precompiled_headers(QuickHeaders LINKS Qt6::Quick
    HEADERS <QGuiApplication> <QPainter> <QQmlEngine> <QQuickItem> <QQuickPaintedItem> <QQuickWindow>)

# orlune_library(Name [HEADERS precompiled] LINKS libraries...): the current folder, less any main.cpp, as a library.
function(orlune_library name)
    cmake_parse_arguments(arg "" "HEADERS" "LINKS" ${ARGN})
    if(NOT arg_HEADERS)
        set(arg_HEADERS CoreHeaders)
    endif()
    orlune_glob(sources *.h *.cpp)
    list(REMOVE_ITEM sources main.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
    target_precompile_headers(${name} REUSE_FROM ${arg_HEADERS})
endfunction()

# orlune_executable(Name IN folder LINKS libraries...): the current folder's main.cpp, in that folder of the bundle.
function(orlune_executable name)
    cmake_parse_arguments(arg "" "IN" "LINKS" ${ARGN})
    add_executable(${name} main.cpp)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORLUNE_CONTENTS}/${arg_IN})
    target_link_libraries(${name} PRIVATE ${arg_LINKS})
    target_precompile_headers(${name} REUSE_FROM CoreHeaders)
    add_dependencies(Bundle ${name})
endfunction()

# orlune_folder_program(Name HEADERS precompiled LINKS libraries...): the current folder as the program bin/Name, for
# the tests and the benchmarks.
function(orlune_folder_program name)
    cmake_parse_arguments(arg "" "HEADERS" "LINKS" ${ARGN})
    orlune_glob(sources *.h *.cpp)
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    target_link_libraries(${name} PRIVATE ${arg_LINKS})
    target_precompile_headers(${name} REUSE_FROM ${arg_HEADERS})
endfunction()
