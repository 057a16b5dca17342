# The version is set once, in project(); the generated header carries it into
# the version resource and mhcalc, the generated manifest into the program's
# assembly identity, and scripts/package reads it from the header.
set(GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/resources/program_version.h.in ${GENERATED_DIR}/program_version.h @ONLY)
# The program carries its manifest without the comments and indentation,
# which are there for the reader of the source.
set(manifest_source ${CMAKE_SOURCE_DIR}/resources/MorvaneHashCalc.manifest.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest_source})
file(READ ${manifest_source} manifest)
string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" manifest "${manifest}")
string(REGEX REPLACE ">[ \t\r\n]+" ">" manifest "${manifest}")
file(CONFIGURE OUTPUT ${GENERATED_DIR}/MorvaneHashCalc.manifest CONTENT "${manifest}" @ONLY)
include_directories(${GENERATED_DIR})
