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

# Headers that most units include, precompiled once per target (HELIONYX_PCH): the standard and
# Qt Core headers of every layer; Qt Widgets and QCustomPlot (the bulk of a user-interface
# unit's compile time) for the interface; GoogleTest and QtTest for the tests.
set(HELIONYX_PCH_CORE <algorithm> <array> <cmath> <cstdint> <optional> <vector> <QDir> <QFile> <QFileInfo>
    <QString> <QStringList>)
set(HELIONYX_PCH_UI ${HELIONYX_PCH_CORE} <QtWidgets> <qcustomplot.h>)
set(HELIONYX_PCH_GTEST ${HELIONYX_PCH_CORE} <QTemporaryDir> <gmock/gmock.h> <gtest/gtest.h>)
set(HELIONYX_PCH_QTEST ${HELIONYX_PCH_UI} <QTemporaryDir> <QtTest>)

# helionyx_precompile(<target> <headers...>)
function(helionyx_precompile target)
  if(HELIONYX_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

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
  if(sources)
    helionyx_precompile(${ARG_NAME} ${HELIONYX_PCH_CORE})
  endif()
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
  helionyx_precompile(${ARG_NAME} ${HELIONYX_PCH_GTEST})
  # Labelled by layer: `ctest -L analysis` runs the tests of src/analysis. Each property holds
  # one value: the test discovery splits lists.
  string(REGEX REPLACE "_tests$" "" layer ${ARG_NAME})
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "TZ=Europe/Paris" ENVIRONMENT_MODIFICATION "LC_ALL=set:C.UTF-8"
                                  LABELS ${layer})
endfunction()

# helionyx_ui_room(<room>)
# One room of the user interface: an object library of every .cpp of the calling folder, whose
# objects go into helionyx_ui. The rooms share the precompiled headers of helionyx_ui_pch.
function(helionyx_ui_room room)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(helionyx_ui_${room} OBJECT ${sources} ${headers})
  target_link_libraries(helionyx_ui_${room} PUBLIC helionyx_ui_dependencies)
  if(HELIONYX_PCH)
    target_precompile_headers(helionyx_ui_${room} REUSE_FROM helionyx_ui_pch)
  endif()
  target_sources(helionyx_ui PRIVATE $<TARGET_OBJECTS:helionyx_ui_${room}>)
endfunction()
