# Declaring module files and their tests.
#
# qx_add_deliverable(<name>
#     MAKER first|peakstepper|second|freqtocvstream|third|fourth
#     [CHECKING]                 # link the checking build of the SDK
#     [FIXTURE]                  # a test fixture, not one of the project's deliverables
#     [REVISION 2230|2210|2190]  # the second maker's revision
#     SOURCES <files...>         # the module's own sources, its entry source included
#     [LIBS <targets...>]        # further idiom libraries (qx_module_common is always linked)
#     [TESTS <files...>])        # GoogleTest sources run through the host against <name>.qxm
#
# Produces <name>.qxm (no prefix) in QX_MODULE_OUTPUT_DIR. The maker decides the entry variant
# (which description fields are written, the process-information form, the revision-2190 pin
# handle); the SDK reads it from QX_MAKER_<MAKER>, defined for the module's sources only.

set(QX_MAKERS first peakstepper second freqtocvstream third fourth)

function(qx_add_deliverable name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "CHECKING;FIXTURE" "MAKER;REVISION" "SOURCES;LIBS;TESTS")
  if(NOT ARG_MAKER IN_LIST QX_MAKERS)
    message(FATAL_ERROR "qx_add_deliverable(${name}): MAKER must be one of ${QX_MAKERS}")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "qx_add_deliverable(${name}): no SOURCES")
  endif()

  add_library(${name} MODULE ${ARG_SOURCES})
  string(TOUPPER "${ARG_MAKER}" maker_upper)
  target_compile_definitions(${name} PRIVATE QX_MAKER_${maker_upper}=1)
  if(ARG_MAKER STREQUAL "second")
    if(NOT ARG_REVISION MATCHES "^(2230|2210|2190)$")
      message(FATAL_ERROR "qx_add_deliverable(${name}): the second maker needs REVISION")
    endif()
    target_compile_definitions(${name} PRIVATE QX_REVISION=${ARG_REVISION})
  endif()
  # Idioms first: they call into the SDK, which the linker must see after them.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qx_module_common)
  if(ARG_CHECKING)
    target_link_libraries(${name} PRIVATE qx_sdk2_checking)
  else()
    target_link_libraries(${name} PRIVATE qx_sdk2_release)
  endif()
  target_link_libraries(${name} PRIVATE qx_module_options)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ".qxm"
    LIBRARY_OUTPUT_DIRECTORY "${QX_MODULE_OUTPUT_DIR}"
    RUNTIME_OUTPUT_DIRECTORY "${QX_MODULE_OUTPUT_DIR}")
  set_property(GLOBAL APPEND PROPERTY QX_ALL_MODULE_FILES ${name})
  if(NOT ARG_FIXTURE)
    set_property(GLOBAL APPEND PROPERTY QX_DELIVERABLES ${name})
    # `cmake --install` gathers the module files into one folder for the host's module folder.
    install(TARGETS ${name} LIBRARY DESTINATION modules RUNTIME DESTINATION modules)
  endif()

  if(ARG_TESTS AND QX_BUILD_TESTS)
    qx_add_host_test(${name}_test SOURCES ${ARG_TESTS} MODULES ${name})
  endif()
endfunction()

# qx_add_host_test(<target> SOURCES <files...> [MODULES <deliverables...>])
# A GoogleTest program linked with the host library; the module files it loads are built first.
function(qx_add_host_test target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;MODULES")
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE qxhost_lib qx_test_support GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/modules/common/tests)
  if(ARG_MODULES)
    add_dependencies(${target} ${ARG_MODULES})
  endif()
  qx_register_gtest(${target} ENVIRONMENT "QX_MODULE_DIR=${QX_MODULE_OUTPUT_DIR}")
endfunction()

# qx_register_gtest(<target> [ENVIRONMENT <vars...>])
# Registers a GoogleTest program with CTest: natively one CTest test per test case; under a
# cross-compiling emulator (Wine), where a process start is dear, one test per program.
function(qx_register_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "ENVIRONMENT")
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
    if(ARG_ENVIRONMENT)
      set_tests_properties(${target} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()
