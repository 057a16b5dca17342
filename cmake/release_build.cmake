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
# None of the program's own code throws or catches, so it needs no unwind
# tables (a sixth of the program's size).
function(UseReleaseBuild)
  foreach(target app player engine MorvaneHashCalc)
    target_compile_options(${target} PRIVATE -Os)
  endforeach()
  foreach(target app player engine module digest MorvaneHashCalc)
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-asynchronous-unwind-tables)
  endforeach()
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/engine/mixer.cpp DIRECTORY ${CMAKE_SOURCE_DIR}/engine
    APPEND PROPERTY COMPILE_OPTIONS -O3)
  # The digest library's sources that only set up, read lists or hand out
  # chunks: the bytes pass through the compressions, not through these.
  set(digestSetUp checksum_list.cpp list_text.cpp listed_name.cpp checksum_check.cpp folder_walk.cpp hash_text.cpp hash_job.cpp
                  digest_stream.cpp digest_table.cpp blocks.cpp fast_paths.cpp cpu_features.cpp crc_model.cpp
                  blake3_crew.cpp win32/job_threads.cpp)
  list(TRANSFORM digestSetUp PREPEND ${CMAKE_SOURCE_DIR}/digest/)
  set_property(SOURCE ${digestSetUp} DIRECTORY ${CMAKE_SOURCE_DIR}/digest APPEND PROPERTY COMPILE_OPTIONS -Os)
  # -O3 would also keep a second copy of each block compression specialised
  # for the one-shot functions' fixed records: some 9 KiB for no measurable gain.
  target_compile_options(digest PRIVATE -fno-ipa-cp-clone)
  target_link_options(MorvaneHashCalc PRIVATE -s -Wl,--gc-sections)
endfunction()
