set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOMOC_COMPILER_PREDEFINES OFF)
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

add_compile_options(-Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Werror -Wno-missing-field-initializers)
add_link_options(LINKER:--as-needed)

find_program(ORLUNE_MOLD mold)
if(ORLUNE_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# These settings let checkouts in different places share results, precompiled headers included.
find_program(ORLUNE_CCACHE ccache)
if(ORLUNE_CCACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_INODECACHE=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ORLUNE_CCACHE})
    add_compile_options(-fpch-preprocess)
endif()

# The sanitizer presets: the same tree, instrumented, and failing at the first report.
set(ORLUNE_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize=")
if(ORLUNE_SANITIZE)
    add_compile_options(-fsanitize=${ORLUNE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ORLUNE_SANITIZE})
endif()
if(ORLUNE_SANITIZE MATCHES "thread")
    # Every executable starts its children as forks, which ThreadSanitizer can follow (see the file).
    add_library(ThreadSanitizerClone OBJECT ${CMAKE_CURRENT_LIST_DIR}/ThreadSanitizerClone.cpp)
    link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:ThreadSanitizerClone>)
endif()

# The fuzz preset: every library with the coverage that libFuzzer steers by; Fuzz/ links the fuzzer itself.
option(ORLUNE_FUZZ "Build the libFuzzer targets (with clang)" OFF)
if(ORLUNE_FUZZ)
    # clang 14 cannot emit its function-type checks into coroutines that also carry coverage ("Cannot represent a
    # difference across sections").
    add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
