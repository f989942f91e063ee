# Warnings and sanitizer flags for every target of ours. A function with external linkage must be
# declared before its definition (in a header, so its callers see the same declaration); one used
# by its own file alone goes in an anonymous namespace. GCC calls this check missing-declarations,
# Clang missing-prototypes.
function(kavren_target_options Target)
  target_compile_options(${Target} PRIVATE -Wall -Wextra -Werror -Wmissing-declarations
                                           $<$<CXX_COMPILER_ID:Clang>:-Wmissing-prototypes>)
  target_include_directories(${Target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Debug sections compressed: they are most of every test program, and compressed the build
# folder takes about half the disk (1.9 GB instead of 4.1).
add_compile_options(-gz)
add_link_options(-gz)

# float-cast-overflow is not part of "undefined": a real number converted to an integer that cannot
# hold it (a game value scaled by a rate from the data) is caught only when named.
# The sanitizer build optimises a little (-O1, as the sanitizers' makers advise): unoptimised,
# instrumented code runs whole-program tests many times slower than a release build, and a busy
# machine then takes them past their time limit. Every check stays; only the stepping in a
# debugger is coarser there.
if(KAVREN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer $<$<CONFIG:Debug>:-O1>)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# Leaks inside system libraries are not ours to fix: every test runs with the suppressions that
# scripts/test uses too, so a leak of our own still fails.
set(KAVREN_LSAN_OPTIONS "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")

# kavren_library(NAME SOURCES... [LINK libs...])
function(kavren_library Name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  if(KAVREN_SHARED_LIBS)
    add_library(${Name} SHARED ${ARG_SOURCES})
  else()
    add_library(${Name} STATIC ${ARG_SOURCES})
  endif()
  kavren_target_options(${Name})
  if(ARG_LINK)
    target_link_libraries(${Name} PUBLIC ${ARG_LINK})
  endif()
endfunction()

# kavren_test(NAME SOURCES... [LINK libs...]): one GoogleTest program, registered with ctest.
# Tests run with the test fixtures folder as KAVREN_FIXTURES and the build folder as KAVREN_BUILD.
function(kavren_test Name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${Name} ${ARG_SOURCES})
  kavren_target_options(${Name})
  target_link_libraries(${Name} PRIVATE ${ARG_LINK} kavren_testkit GTest::gtest GTest::gtest_main)
  target_compile_definitions(${Name} PRIVATE
    KAVREN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    KAVREN_BUILD="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${Name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "${KAVREN_LSAN_OPTIONS}")
endfunction()
