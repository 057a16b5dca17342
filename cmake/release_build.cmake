# How the Windows program is built for release: the same bytes from the same
# sources wherever and whenever they are built, and small where speed does not
# matter. Included by the top-level CMakeLists.txt in the Windows tree only.

# No build folder in the objects (assert texts, __FILE__), no time stamp in the
# PE header: the linker writes 0 instead of the link time.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
add_link_options(-Wl,--no-insert-timestamp)

# Every function in its own section, so the linker can drop what the
# program never reaches.
add_compile_options(-ffunction-sections)

# Called once every target exists. Code that runs once per click or per tick
# is built for size; the digests and the mixer keep the build type's -O3, since
# their loops are what the user waits for. The program drops the symbol tables
# and the runtime's debug sections (-s) and the sections nothing refers to.
# Exceptions stay on: the hash job catches a failed thread start, and C++ code
# that may see an exception needs its unwind tables.
function(UseReleaseBuild)
  foreach(target app player engine MorvaneHashCalc)
    target_compile_options(${target} PRIVATE -Os)
  endforeach()
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/engine/mixer.cpp DIRECTORY ${CMAKE_SOURCE_DIR}/engine
    APPEND PROPERTY COMPILE_OPTIONS -O3)
  target_link_options(MorvaneHashCalc PRIVATE -s -Wl,--gc-sections)
endfunction()
