# The device is ILP32: request records carry caller addresses in 32-bit fields.
add_compile_options(-m32 -Wall -Wextra -Werror -fno-exceptions)
add_link_options(-m32)

if(ZOR_DIAGNOSTIC)
    add_compile_definitions(ZOR_DIAGNOSTIC=1)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
else()
    add_compile_definitions(ZOR_DIAGNOSTIC=0)
endif()

# The fuzzing build (clang): every object carries libFuzzer's coverage counters, whose runtime, like
# clang's sanitizer runtimes, lives in the fuzzer program; the shared libraries take those symbols
# from it when they are loaded.
if(ZOR_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
else()
    # Shared libraries resolve every symbol at link time.
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-Wl,--no-undefined>)
endif()
