# Fails when the build tree that ctest runs in no longer builds the tests, so its test programs are stale.
file(STRINGS "${CACHE}" setting REGEX "^ORV_BUILD_TESTS:BOOL=")
if(NOT setting MATCHES "=(ON|TRUE|1|YES)$")
    message(FATAL_ERROR "This build tree no longer builds the tests (${setting}); the test programs are stale. "
                        "Run scripts/test.sh.")
endif()
