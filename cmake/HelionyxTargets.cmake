# Compiler settings shared by every target of the project, and the helper that
# declares one layer library from the sources of its folder.

add_library(helionyx_options INTERFACE)
target_compile_options(helionyx_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(HELIONYX_WERROR)
  target_compile_options(helionyx_options INTERFACE -Werror)
endif()
if(HELIONYX_SANITIZE)
  target_compile_options(helionyx_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
  target_link_options(helionyx_options INTERFACE -fsanitize=address,undefined)
endif()
if(HELIONYX_FUZZ)
  # Every library is instrumented for coverage; only the fuzz programs link libFuzzer's main.
  target_compile_options(helionyx_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(helionyx_options INTERFACE -fsanitize=address,undefined)
endif()

# helionyx_layer(NAME <target> DEPENDS <targets...>)
# A static library made of every .cpp of the calling folder; its headers are
# included as "layer/file.h" from the src folder.
function(helionyx_layer)
  cmake_parse_arguments(ARG "" "NAME" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources} ${headers})
    set(scope PUBLIC)
  else()
    # A layer whose first classes are still to come only passes its dependencies on.
    add_library(${ARG_NAME} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${ARG_NAME} ${scope} "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/src")
  target_link_libraries(${ARG_NAME} ${scope} helionyx_options ${ARG_DEPENDS})
endfunction()

# helionyx_gtest(NAME <target> DEPENDS <targets...>)
# One GoogleTest program made of every .cpp of the calling test folder.
function(helionyx_gtest)
  cmake_parse_arguments(ARG "" "NAME" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} helionyx_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE HELIONYX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "TZ=Europe/Paris;LC_ALL=C.UTF-8")
endfunction()

# helionyx_ui_room(<room>)
# One room of the user interface: an object library of every .cpp of the calling folder, whose
# objects go into helionyx_ui.
function(helionyx_ui_room room)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(helionyx_ui_${room} OBJECT ${sources} ${headers})
  target_link_libraries(helionyx_ui_${room} PUBLIC helionyx_ui_dependencies)
  target_sources(helionyx_ui PRIVATE $<TARGET_OBJECTS:helionyx_ui_${room}>)
endfunction()
