# Read by ctest once the tests are found. A test that starts another of the programs carries that program's target
# as a label, so that ./test with a pattern builds it only for the tests that start it.
foreach(test IN LISTS torchway_tests_TESTS)
    if(test MATCHES "^StandInProcess\\.")
        set_tests_properties(${test} PROPERTIES LABELS torchway_standin)
    endif()
endforeach()
