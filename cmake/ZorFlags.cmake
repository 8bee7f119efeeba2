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

# Shared libraries resolve every symbol at link time.
add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-Wl,--no-undefined>)
