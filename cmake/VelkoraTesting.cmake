include(GoogleTest)

# Every test run gets one local S3 gateway: the fixture in tests/support starts it here,
# and each test that needs it reads DIR/env (endpoint and test keys).
set(VELKORA_S3_DIR ${CMAKE_BINARY_DIR}/s3-server)
# The gateway with a lowered single-request limit, for the uploads in parts.
set(VELKORA_S3_SMALL_PUT_DIR ${CMAKE_BINARY_DIR}/s3-server-small-put)

# velkora_add_test(<name> LABEL unit|s3|e2e [NEEDS_S3_SERVER | NEEDS_SMALL_PUT_SERVER] [TIMEOUT s]
#                  SOURCES ... [LIBS ...] [ENVIRONMENT VAR=VALUE ...])
# Builds one GoogleTest binary and registers each of its tests with CTest under the label.
# NEEDS_SMALL_PUT_SERVER points $VELKORA_S3_ENV at the gateway with the lowered PutObject limit.
function(velkora_add_test name)
    cmake_parse_arguments(T "NEEDS_S3_SERVER;NEEDS_SMALL_PUT_SERVER" "LABEL;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    if(NOT T_LABEL)
        message(FATAL_ERROR "velkora_add_test(${name}) needs a LABEL")
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
    set(env ${T_ENVIRONMENT})
    set(props LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
    if(T_NEEDS_SMALL_PUT_SERVER)
        list(APPEND env VELKORA_S3_ENV=${VELKORA_S3_SMALL_PUT_DIR}/env)
        list(APPEND props FIXTURES_REQUIRED s3_small_put_server)
    elseif(T_NEEDS_S3_SERVER OR T_LABEL STREQUAL "s3")
        list(APPEND env VELKORA_S3_ENV=${VELKORA_S3_DIR}/env)
        list(APPEND props FIXTURES_REQUIRED s3_server)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
    if(env)
        # gtest_discover_tests would keep only the first element of a list-valued property, so the
        # environment is set on the discovered tests (listed in ${name}_TESTS) by a file that
        # ctest reads after the discovery's own.
        set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
        file(WRITE ${env_file}
            "foreach(test IN LISTS ${name}_TESTS)\n"
            "    set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT [==[${env}]==])\n"
            "endforeach()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
    endif()
endfunction()
