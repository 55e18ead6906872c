# Run-time checks: the engine's main-thread check and the sanitizer builds.

# The main-thread check is on wherever tests are built, whatever NDEBUG says, so the builds that
# run the tests abort on a tree call from a pool thread instead of racing.
option(RUVEVE_THREAD_CHECKS "Abort on tree calls from threads other than the main thread"
  ${RUVEVE_TESTS})
if(RUVEVE_THREAD_CHECKS)
  add_compile_definitions(RUVEVE_THREAD_CHECKS=1)
endif()

# RUVEVE_SANITIZE=thread builds under ThreadSanitizer, =address under AddressSanitizer with
# UndefinedBehaviorSanitizer. Every target of the tree gets the flags; the Debian libraries stay
# uninstrumented. Undefined behaviour does not recover, so its first report ends the process.
set(RUVEVE_SANITIZE "" CACHE STRING "Sanitizer build: empty, thread, or address")
set_property(CACHE RUVEVE_SANITIZE PROPERTY STRINGS "" thread address)
if(RUVEVE_SANITIZE STREQUAL "thread")
  set(RUVEVE_SANITIZER_FLAGS -fsanitize=thread)
  # Asio's handler fences draw this warning; its queues hand handlers over under mutexes, which
  # the sanitizer does see.
  add_compile_options(-Wno-tsan)
elseif(RUVEVE_SANITIZE STREQUAL "address")
  set(RUVEVE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND RUVEVE_SANITIZER_FLAGS
      -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/scripts/sanitizers/ubsan.ignore)
  endif()
elseif(NOT RUVEVE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "RUVEVE_SANITIZE must be empty, thread or address, not ${RUVEVE_SANITIZE}")
endif()
if(RUVEVE_SANITIZER_FLAGS)
  add_compile_options(${RUVEVE_SANITIZER_FLAGS} -fno-omit-frame-pointer)
  add_link_options(${RUVEVE_SANITIZER_FLAGS})
endif()

# Debug code under a sanitizer runs the drawing tests and the long loops several times slower
# than the normal build; only the sanitizer builds give each test the longer limit.
if(RUVEVE_SANITIZER_FLAGS)
  set(RUVEVE_TEST_TIMEOUT 600)
else()
  set(RUVEVE_TEST_TIMEOUT 120)
endif()
