# The public header is plain C: a C translation unit that includes it is compiled as strict
# C99 along with the decoder tests (an object that nothing links).
add_library(sonarel_header_c OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/SonarelHeaderCheck.c)
set_target_properties(sonarel_header_c PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_include_directories(sonarel_header_c PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(sonarel_header_c PRIVATE -Wall -Wextra -pedantic-errors)
if(TARGET decoder_tests)
  add_dependencies(decoder_tests sonarel_header_c)
endif()
