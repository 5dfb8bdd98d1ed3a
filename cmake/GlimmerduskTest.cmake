# gd_add_test(NAME <target> LABEL <layer> SOURCES ... [LIBS ...] [ENV ...])
# One GoogleTest binary per layer folder; its tests carry the layer's CTest label.
find_package(GTest REQUIRED)
include(GoogleTest)

function(gd_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  if(GD_FUZZ)
    return()  # the fuzz preset builds fuzz targets only
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${T_ENV}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# gd_add_fuzzer(NAME <target> SOURCES ... [LIBS ...] [CORPUS dir])
# Built only in the fuzz preset; ctest runs each for GD_FUZZ_SECONDS. The per-input timeout only
# catches hangs: a picture just inside the memory bound, from a header of a hundred bytes, takes
# about 10 s to decode under the sanitizers, and longer on a busy machine.
function(gd_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT GD_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.corpus)
  file(MAKE_DIRECTORY ${work})
  set(seeds "")
  if(F_CORPUS)
    set(seeds ${F_CORPUS})
  endif()
  add_test(NAME ${F_NAME}
    COMMAND ${F_NAME} -max_total_time=${GD_FUZZ_SECONDS} -timeout=120 -rss_limit_mb=2048
            -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}- ${work} ${seeds})
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# gd_link_kit(<target>): links the kit whole and exports it, so modules loaded at run time bind to
# the one kit of the process. The kit's objects go straight into the target, so every symbol is
# there once however often other libraries pull in kit_core; kit_gl comes too, as the effect
# modules draw through its viewport.
function(gd_link_kit target)
  foreach(kit kit_core kit_gl)
    if(TARGET ${kit})
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${kit}>)
      target_link_libraries(${target} PRIVATE ${kit})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()
