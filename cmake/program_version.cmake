# The version is set once, in project(); the generated header carries it into
# the version resource and mhcalc, the generated manifest into the program's
# assembly identity, and scripts/package reads it from the header.
set(GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/resources/program_version.h.in ${GENERATED_DIR}/program_version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/MorvaneHashCalc.manifest.in
  ${GENERATED_DIR}/MorvaneHashCalc.manifest @ONLY)
include_directories(${GENERATED_DIR})
